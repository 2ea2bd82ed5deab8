#pragma once
// Settings.ini: a key part in INI form, then five list blocks, each a header line, the
// list's lines and the terminator "[><]".
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QIODevice;

namespace blinkora {

// The headers of the blocks in their order: the modes' (each at its place, from the mode
// table), then the LED colours' ("[>Colors<]", the last).
const QStringList& BlockHeaders();
inline const QString kBlockTerminator = "[><]";
// The block of the LED colours.
int ColoursBlock();

// The lines of block target from lines[start] on, up to the first terminator line; a
// block that runs to the end of the file takes every line up to the end.
QStringList ReadListBlock(const QStringList& lines, qsizetype start, const QString& terminator);

// The five blocks of a file's lines, in header order; a block not found is nothing. Each
// header is searched from the line of the previous header found, never from the top:
// blocks out of order are not read.
QList<std::optional<QStringList>> LoadListBlocks(const QStringList& lines);

// Why line cannot be a line of a list in the file, or empty when it can: a line break
// would make it several lines, and a line that is a block's header or terminator would
// end its block or start another when read back. index is its place, from 1.
QString ListLineProblem(const QString& line, qsizetype index);
// Throws the first problem of lines (an AppError).
void CheckListLines(const QStringList& lines);

// A list line as the file holds it: its line breaks blanks, a marker with a blank before it
// (any other line as it is).
QString ListLineAsWritten(QString line);

// The file's lines: the key part, then each list as a block. A list line that could not
// be read back as it is (see ListLineProblem) is written so that it cannot end or start
// a block: its line breaks become blanks, and a marker gets a blank before it.
QStringList WithListBlocks(const QStringList& keyLines, const QList<QStringList>& lists);

// Splits a file's text into lines at CR LF, LF or CR; a final line break adds no line.
// Text that is not UTF-8 (a file of the Windows program) is read as Windows-1250.
QStringList FileLines(const QByteArray& bytes);
// Joins lines, each ending in CR LF.
QByteArray FileText(const QStringList& lines);

// Writes bytes to a file being saved; tests put a writer in its place that fails.
using SettingsWriter = std::function<qint64(QIODevice& file, const QByteArray& bytes)>;
qint64 WriteSettingsBytes(QIODevice& file, const QByteArray& bytes);
void SetSettingsWriterForTesting(SettingsWriter writer);

}  // namespace blinkora
