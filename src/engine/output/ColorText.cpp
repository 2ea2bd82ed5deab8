/*
 * Turns colour values into text and back through one table, which both directions search from the
 * top. A value without a name is written in hexadecimal, and text that matches no name is tried as
 * an integer.
 */
#include "engine/output/ColorText.h"

#include <cstdio>

#include "platform/Convert.h"

namespace blinkora {
namespace {

// The high byte makes these values negative as a TColor: sys(5) has the bits 0xFF000005.
constexpr TColor sys(int index) { return TColor(0xFF000000u | unsigned(index)); }

// Index 25 has no entry, so sys(25) is written as "$FF000019".
const ColorName kTable[] = {
    {"clBlack", 0x000000},       {"clMaroon", 0x000080},      {"clGreen", 0x008000},
    {"clOlive", 0x008080},       {"clNavy", 0x800000},        {"clPurple", 0x800080},
    {"clTeal", 0x808000},        {"clGray", 0x808080},        {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},         {"clLime", 0x00FF00},        {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},        {"clFuchsia", 0xFF00FF},     {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},       {"clMoneyGreen", 0xC0DCC0},  {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},       {"clMedGray", 0xA4A0A0},
    {"clScrollBar", sys(0)},     {"clBackground", sys(1)},    {"clActiveCaption", sys(2)},
    {"clInactiveCaption", sys(3)}, {"clMenu", sys(4)},        {"clWindow", sys(5)},
    {"clWindowFrame", sys(6)},   {"clMenuText", sys(7)},      {"clWindowText", sys(8)},
    {"clCaptionText", sys(9)},   {"clActiveBorder", sys(10)}, {"clInactiveBorder", sys(11)},
    {"clAppWorkSpace", sys(12)}, {"clHighlight", sys(13)},    {"clHighlightText", sys(14)},
    {"clBtnFace", sys(15)},      {"clBtnShadow", sys(16)},    {"clGrayText", sys(17)},
    {"clBtnText", sys(18)},      {"clInactiveCaptionText", sys(19)},
    {"clBtnHighlight", sys(20)}, {"cl3DDkShadow", sys(21)},   {"cl3DLight", sys(22)},
    {"clInfoText", sys(23)},     {"clInfoBk", sys(24)},       {"clHotLight", sys(26)},
    {"clGradientActiveCaption", sys(27)}, {"clGradientInactiveCaption", sys(28)},
    {"clMenuHighlight", sys(29)}, {"clMenuBar", sys(30)},
    {"clNone", clNone},          {"clDefault", clDefault},
};

// Folds ASCII letters only. The end of b is checked inside the loop, so a longer a never reads
// past it, and again after it, so "clBtn" does not match "clBtnFace".
bool equalsIgnoringCase(std::string_view a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == 0) return false;
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return b[i] == 0;
}

}  // namespace

// The table is static: the caller must not free it.
const ColorName* ColorTable(std::size_t& count)
{
    count = std::size(kTable);
    return kTable;
}

std::string ColorToText(TColor value)
{
    for (const auto& entry : kTable)
        if (entry.value == value) return entry.name;
    char buf[16];
    // The cast prints a negative value as its eight hexadecimal digits, which with "$" and the
    // terminator take 10 of the 16 bytes.
    std::snprintf(buf, sizeof buf, "$%08X", unsigned(value));
    return buf;
}

std::optional<TColor> TryTextToColor(std::string_view text)
{
    for (const auto& entry : kTable)
        if (equalsIgnoringCase(text, entry.name)) return entry.value;
    std::int32_t value = 0;
    // Any integer that parses is accepted without a check that it is a sensible colour; "255"
    // gives the value of clRed.
    if (TryStrToInt(text, value)) return value;
    return std::nullopt;
}

TColor TextToColor(std::string_view text)
{
    if (auto value = TryTextToColor(text)) return *value;
    throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace blinkora
