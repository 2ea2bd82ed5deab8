/*
 * Turns the bytes of the settings file into lines and list blocks, and back. A read goes through
 * FileLines, then LoadListBlocks; a save through WithListBlocks, then FileText, whose bytes
 * WriteSettingsBytes hands to the device. Both ways take their order from BlockHeaders, so a
 * list's index is its block's place in the file. CheckListLines refuses a bad line by throwing,
 * while ListLineAsWritten alters it until it can be stored.
 */
#include "engine/settings/SettingsFile.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QStringDecoder>

#include "engine/modes/ModeTable.h"
#include "engine/settings/TextLines.h"
#include "platform/Convert.h"

namespace blinkora {

const QStringList& BlockHeaders()
{
    static const QStringList headers = [] {
        // Each row's listBlock must be a different index below the table's size: the last slot is
        // the colours', and a slot left unfilled would stay an empty header.
        QStringList h(qsizetype(ModeTable().size()) + 1);
        for (const ModeRow& row : ModeTable()) h[row.listBlock] = QString::fromLatin1(row.blockHeader);
        h.back() = QStringLiteral("[>Colors<]");
        return h;
    }();
    return headers;
}

int ColoursBlock() { return int(BlockHeaders().size()) - 1; }

QStringList ReadListBlock(const QStringList& lines, qsizetype start, const QString& terminator)
{
    QStringList out;
    for (qsizetype i = start; i < lines.size() && lines[i] != terminator; ++i) out << lines[i];
    return out;
}

QList<std::optional<QStringList>> LoadListBlocks(const QStringList& lines)
{
    QList<std::optional<QStringList>> blocks;
    qsizetype p = 0;
    for (const QString& header : BlockHeaders()) {
        const qsizetype h = lines.indexOf(header, p);
        if (h < 0) {
            blocks << std::nullopt;
            continue;
        }
        blocks << ReadListBlock(lines, h + 1, kBlockTerminator);
        // A missing header leaves p where it was, so later ones are still found: with only the
        // third header present, at lines[40], the first two entries are nothing and the third
        // reads from lines[41].
        p = h;
    }
    return blocks;
}

namespace {
bool isMarker(const QString& line) { return line == kBlockTerminator || BlockHeaders().contains(line); }
bool hasBreak(const QString& line)
{
    return line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')) || line.contains(QChar(0x2028)) ||
           line.contains(QChar(0x2029));
}
}  // namespace

QString ListLineProblem(const QString& line, qsizetype index)
{
    if (hasBreak(line)) return QCoreApplication::translate("SettingsFile", "Řádek %1 obsahuje konec řádku; každý řádek se zadává zvlášť.").arg(index);
    if (line.contains(QChar(0))) return QCoreApplication::translate("SettingsFile", "Řádek %1 obsahuje znak NUL.").arg(index);
    // The line's own text is filled in last, so a "%1" inside it is not taken for a place to fill.
    if (isMarker(line))
        return QCoreApplication::translate("SettingsFile", "Řádek %1 „%2“ je značka bloku v Settings.ini a nemůže být řádkem seznamu.").arg(index).arg(line);
    return {};
}

void CheckListLines(const QStringList& lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (const QString problem = ListLineProblem(lines[i], i + 1); !problem.isEmpty()) throw AppError(problem.toStdString());
}

QString ListLineAsWritten(QString line)
{
    if (hasBreak(line)) {
        line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        line.replace(QChar(0x2028), QLatin1Char(' ')).replace(QChar(0x2029), QLatin1Char(' '));
    }
    // Markers are matched as whole lines, so one blank is enough: " [><]" no longer ends a block.
    if (isMarker(line)) line.prepend(QLatin1Char(' '));
    return line;
}

QStringList WithListBlocks(const QStringList& keyLines, const QList<QStringList>& lists)
{
    QStringList out = keyLines;
    // Lists missing at the end write no block and read back as nothing; an empty list still writes
    // header and terminator and reads back as empty.
    for (qsizetype i = 0; i < BlockHeaders().size() && i < lists.size(); ++i) {
        out << BlockHeaders()[i];
        for (const QString& line : lists[i]) out << ListLineAsWritten(line);
        out << kBlockTerminator;
    }
    return out;
}

QStringList FileLines(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Text that is no UTF-8 comes from the Windows program, whose Czech texts are in its
    // code page.
    if (utf8.hasError()) text = QStringDecoder("windows-1250", QStringDecoder::Flag::Stateless).decode(bytes);
    return SplitLines(text);
}

namespace {
SettingsWriter& writerForTesting()
{
    static SettingsWriter writer;
    return writer;
}
}  // namespace

qint64 WriteSettingsBytes(QIODevice& file, const QByteArray& bytes)
{
    return writerForTesting() ? writerForTesting()(file, bytes) : file.write(bytes);
}

// An empty writer brings back the device's own write.
void SetSettingsWriterForTesting(SettingsWriter writer) { writerForTesting() = std::move(writer); }

QByteArray FileText(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) out += line.toUtf8() + "\r\n";
    return out;
}

}  // namespace blinkora
