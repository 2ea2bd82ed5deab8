/*
 * Rounds a load fraction to whole percent, and replaces text by cutting the original at positions
 * found in an optionally upper-cased copy.
 */
#include "engine/modes/CpuRam.h"

#include <cmath>

namespace blinkora {

std::int32_t UsagePercent(double fraction) { return std::int32_t(std::lround(fraction * 100.0)); }

namespace {
// Changes a to z only, one unit for one, so the copy keeps its length and its positions fit the
// original text.
QString upperAscii(const QString& s)
{
    QString out = s;
    for (QChar& c : out)
        if (c >= 'a' && c <= 'z') c = QChar(c.unicode() - 'a' + 'A');
    return out;
}
}  // namespace

QString ReplaceInText(const QString& text, const QString& pattern, const QString& replacement, bool replaceAll,
                      bool ignoreCase)
{
    const QString searchPattern = ignoreCase ? upperAscii(pattern) : pattern;
    const QString search = ignoreCase ? upperAscii(text) : text;
    if (searchPattern.isEmpty()) return text;
    QString result;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype p = search.indexOf(searchPattern, from, Qt::CaseSensitive);
        if (p < 0) break;
        result += QStringView(text).mid(from, p - from);
        result += replacement;
        // Goes on behind the match in the source: "aaa" with pattern "aa" matches once, and the
        // last "a" is copied below.
        from = p + searchPattern.size();
        if (!replaceAll) break;
    }
    result += QStringView(text).mid(from);
    return result;
}

}  // namespace blinkora
