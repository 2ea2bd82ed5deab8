/*
 * Splits text into lines and joins them so that a last empty line survives.
 */
#include "engine/settings/TextLines.h"

#include <QRegularExpression>

namespace blinkora {

QStringList SplitLines(const QString& text)
{
    static const QRegularExpression lineBreak("\r\n|\r|\n|\u2029");
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString MemoText(const QStringList& lines)
{
    QString text = lines.join('\n');
    // "a" and "" join to "a\n", whose one break SplitLines would drop.
    if (!lines.isEmpty() && lines.last().isEmpty()) text += '\n';
    return text;
}

}  // namespace blinkora
