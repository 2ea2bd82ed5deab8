/*
 * Prepares LED states as strings of one byte per LED. StateBytes brings typed text to that form,
 * which lets MergeState match '?' marks to the current state by index, and StateText turns bytes
 * back into text. Both conversions rest on one Windows-1250 decoder, from which the reverse table
 * is built on first use.
 */
#include "engine/output/LedState.h"

#include <QList>
#include <QStringDecoder>
#include <algorithm>
#include <unordered_map>

namespace blinkora {

void MergeState(std::string_view state, std::string_view current, std::string& out)
{
    if (state.find('?') == std::string_view::npos) {
        out.assign(state);
        return;
    }
    // Worked on apart, since out may be the string that current views. "1?0?" over "01" gives
    // "1100".
    std::string merged(state);
    for (std::size_t i = 0; i < merged.size(); ++i)
        if (merged[i] == '?') merged[i] = i < current.size() ? current[i] : '0';
    out.swap(merged);
}

bool IsAsciiText(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x80; });
}

namespace {

QStringDecoder& codePage()
{
    static QStringDecoder decoder("windows-1250", QStringDecoder::Flag::Stateless);
    return decoder;
}

// Each character of the code page's upper half and its byte.
const std::unordered_map<char32_t, char>& codePageBytes()
{
    static const std::unordered_map<char32_t, char> table = [] {
        std::unordered_map<char32_t, char> t;
        for (int b = 0x80; b <= 0xff; ++b) {
            const char byte = char(b);
            const QString c = codePage().decode(QByteArrayView(&byte, 1));
            // Bytes without a character are left out, so a typed replacement character finds no
            // match.
            if (c.size() == 1 && c[0] != QChar::ReplacementCharacter) t.emplace(c[0].unicode(), byte);
        }
        return t;
    }();
    return table;
}

}  // namespace

std::string StateBytes(std::string_view typed)
{
    if (IsAsciiText(typed)) return std::string(typed);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(QByteArrayView(typed.data(), qsizetype(typed.size())));
    if (utf8.hasError()) return std::string(typed);
    std::string out;
    out.reserve(std::size_t(text.size()));
    // Whole code points, not UTF-16 units: an emoji stored as a surrogate pair gives one '0', not
    // two.
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        const auto& table = codePageBytes();
        const auto it = table.find(c);
        out += it != table.end() ? it->second : '0';
    }
    return out;
}

QString StateText(std::string_view bytes)
{
    if (IsAsciiText(bytes)) return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    return codePage().decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::string InitialState(int count)
{
    // Clamped before the cast, which would turn a negative count into a huge size.
    return std::string(std::size_t(std::clamp(count, 0, 20)), '0');
}

}  // namespace blinkora
