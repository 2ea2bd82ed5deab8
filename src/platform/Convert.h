#pragma once
// Text-to-number conversions with the rules the stored files and condition lines were
// written for: StrToInt takes blanks before the number, a sign, decimal digits or
// "$"/"0x" hexadecimal, and nothing after it, within 32 bits; StrToFloat uses the
// decimal separator of the user's locale.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace blinkora {

// Every error the program reports to the user carries its message as UTF-8 text.
class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ConvertError : public AppError {
public:
    using AppError::AppError;
};

// Returns false when text is no integer; value is then left as it was.
bool TryStrToInt(std::string_view text, std::int32_t& value);
// Throws ConvertError "'text' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);
// StrToInt, or fallback when text is no integer.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);

// A timer interval in milliseconds: StrToInt, and a negative number, which no timer can
// have, is refused with AppError.
unsigned StrToInterval(std::string_view text);

// decimalSeparator is the locale's; a null character selects the user's locale.
bool TryStrToFloat(std::string_view text, double& value, char32_t decimalSeparator = 0);
// Throws ConvertError "'text' is not a valid floating point value".
double StrToFloat(std::string_view text, char32_t decimalSeparator = 0);

// The decimal separator of the user's locale (LC_NUMERIC / LANG), as a code point.
char32_t LocaleDecimalSeparator();

}  // namespace blinkora
