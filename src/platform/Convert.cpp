/*
 * Turns text into 32-bit integers and doubles by strict hand-written parsing. The two Try
 * functions do the work, report bad text by returning false and write the result only on success.
 * The other conversions wrap them and throw or fall back instead. Decimal text is rebuilt with a
 * point before it is converted, so the separator can vary with the locale.
 */
#include "Convert.h"

#include <QCoreApplication>
#include <QLocale>
#include <charconv>
#include <cmath>

namespace blinkora {
namespace {

// Control characters count as blanks, but NUL does not, nor does a byte above 127 where char is
// signed.
bool isBlank(char c) { return c == ' ' || c == '\t' || (c > 0 && c < ' '); }

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        // Two bytes carry 5 and 6 bits: U+066B gives 0xD9 0xAB.
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// Leading blanks are skipped but trailing ones are refused, so " 12" is 12 and "12 " fails. The
// sign comes before the hexadecimal prefix: "-$10" is -16.
bool TryStrToInt(std::string_view s, std::int32_t& value)
{
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < s.size() && s[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // A sign or prefix without digits is no number, nor is empty text.
    if (i == s.size()) return false;
    std::uint64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        int digit = hex ? hexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (digit < 0) return false;
        magnitude = magnitude * (hex ? 16 : 10) + std::uint64_t(digit);
        // Checked after each digit, so the 64-bit magnitude cannot overflow however long the text
        // is.
        if (magnitude > 0xFFFFFFFFull) return false;
    }
    if (hex) {
        // Hexadecimal text names the 32 bits themselves: $FFFFFFFF is -1.
        std::uint32_t bits = std::uint32_t(magnitude);
        // Negation wraps within the 32 bits: "-$FFFFFFFF" gives 1.
        if (negative) bits = 0u - bits;
        value = std::int32_t(bits);
        return true;
    }
    if (negative) {
        // The negative range reaches one further than the positive. The negation below is done in
        // 64 bits because 2147483648 does not fit the 32-bit type.
        if (magnitude > 2147483648ull) return false;
        value = std::int32_t(-std::int64_t(magnitude));
    } else {
        if (magnitude > 2147483647ull) return false;
        value = std::int32_t(magnitude);
    }
    return true;
}

std::int32_t StrToInt(std::string_view text)
{
    std::int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback)
{
    std::int32_t value = fallback;
    return TryStrToInt(text, value) ? value : fallback;
}

unsigned StrToInterval(std::string_view text)
{
    // Text that is no integer throws ConvertError here, before the sign is looked at. Hexadecimal
    // text with the top bit set, such as "$FFFFFFFF", reads as negative and is refused below.
    const std::int32_t value = StrToInt(text);
    if (value < 0) throw AppError(QCoreApplication::translate("Convert", "Záporný interval '%1' nelze použít")
                                     .arg(QString::fromUtf8(text.data(), qsizetype(text.size())))
                                     .toStdString());
    return unsigned(value);
}

char32_t LocaleDecimalSeparator()
{
    const QString sep = QLocale::system().decimalPoint();
    // Only the first code point of the locale's separator is used, with a point when there is
    // none.
    return sep.isEmpty() ? U'.' : char32_t(sep.toUcs4().value(0, U'.'));
}

bool TryStrToFloat(std::string_view s, double& value, char32_t decimalSeparator)
{
    // Zero asks for the system locale's separator.
    if (decimalSeparator == 0) decimalSeparator = LocaleDecimalSeparator();
    std::string sep;
    appendUtf8(sep, decimalSeparator);

    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    // Unlike the integer parser, this one drops blanks at both ends.
    s = s.substr(b, e - b);

    // Rebuild the number in the C form that from_chars reads, accepting exactly:
    // sign? digits* (separator digits*)? (e|E sign? digits+)?, with at least one digit.
    std::string c;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        // A plus is dropped because from_chars does not accept a leading one.
        if (s[i] == '-') c += '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        c += s[i++];
        ++mantissaDigits;
    }
    // Compared as a UTF-8 sequence, since a separator may take several bytes. With a comma, "1,5"
    // becomes "1.5", while "1.5" stops at the point and is refused as having text left over.
    if (s.substr(i, sep.size()) == sep) {
        i += sep.size();
        c += '.';
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            c += s[i++];
            ++mantissaDigits;
        }
    }
    // Digits on both sides are counted together, so ",5" and "5," pass but a lone separator does
    // not.
    if (mantissaDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) c += s[i++];
        int expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            c += s[i++];
            ++expDigits;
        }
        // An exponent mark needs digits: "1e" and "1e+" are refused.
        if (expDigits == 0) return false;
    }
    if (i != s.size()) return false;
    double result = 0;
    auto [ptr, ec] = std::from_chars(c.data(), c.data() + c.size(), result);
    // A value out of a double's range, such as 1e999, is refused rather than turned into infinity.
    if (ec != std::errc() || ptr != c.data() + c.size() || !std::isfinite(result)) return false;
    value = result;
    return true;
}

double StrToFloat(std::string_view text, char32_t decimalSeparator)
{
    double value = 0;
    if (!TryStrToFloat(text, value, decimalSeparator))
        throw ConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return value;
}

}  // namespace blinkora
