#pragma once
// Colour values and their text form. A plain colour is $00BBGGRR (red in the low byte);
// a high byte of $FF marks a system colour whose low byte is the system colour index;
// $1FFFFFFF is clNone and $20000000 clDefault. Texts are a name of the colour table or
// "$" and eight upper-case hexadecimal digits.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace blinkora {

using TColor = std::int32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

struct ColorName {
    const char* name;
    TColor value;
};

// All 52 named colours: the 20 fixed ones, the 30 system colours, clNone, clDefault.
const ColorName* ColorTable(std::size_t& count);

std::string ColorToText(TColor value);
// The table name (any letter case), else the text as a 32-bit integer, decimal with an
// optional sign or "$" hexadecimal. Throws ConvertError for anything else.
TColor TextToColor(std::string_view text);
std::optional<TColor> TryTextToColor(std::string_view text);

inline constexpr TColor RGBColor(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

}  // namespace blinkora
