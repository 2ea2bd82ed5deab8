#pragma once
// Lines of a text as the program's lists hold them.
#include <QString>
#include <QStringList>

namespace blinkora {

// The lines of a text broken at CR, LF or CR LF; a final line break adds no line.
QStringList SplitLines(const QString& text);
// The text of a memo showing lines, which SplitLines gives back whole: the lines joined
// by line breaks, with one more after a last line that is empty (else it would be lost).
QString MemoText(const QStringList& lines);

}  // namespace blinkora
