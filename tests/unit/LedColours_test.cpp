// The colour of every LED of a state, by the rule the strip is drawn by, and the levels
// the plug-ins get through brightness and gamma.
#include "engine/output/LedColours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace blinkora;

namespace {
std::string hex(const std::vector<std::uint8_t>& rgb)
{
    std::string out;
    char b[8];
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        std::snprintf(b, sizeof b, "%s%02x%02x%02x", out.empty() ? "" : " ", rgb[i], rgb[i + 1], rgb[i + 2]);
        out += b;
    }
    return out;
}
}  // namespace

TEST(LedColours, EachLedTakesTheColourTheStripDrawsItIn)
{
    LedColours c;
    c.setGamma(1.0);
    const QStringList list = {"clRed", "", "$00FF0000", "nonsense", "clBtnFace", "clNone"};
    const TColor yellow = RGBColor(255, 255, 0);
    const struct {
        const char* state;
        const char* rgb;
    } cases[] = {
        {"1111", "ff0000 ff0000 0000ff 0000ff"},  // an empty entry or one of no colour keeps the last
        {"0101", "000000 ffff00 000000 ffff00"},  // a first lit LED without a colour: the background
        {"000011", "000000 000000 000000 000000 efefef ffff00"},  // a system colour as a default desktop shows it; clNone the background
        {"00000001", "000000 000000 000000 000000 000000 000000 000000 ffff00"},  // past the list: the background
        {"10?1", "ff0000 000000 000000 ff0000"},  // only '1' is lit; "nonsense" keeps the last lit colour
        {"", ""},
    };
    std::vector<std::uint8_t> rgb;
    for (const auto& k : cases) {
        c.Resolve(k.state, list, yellow, rgb);
        EXPECT_EQ(hex(rgb), k.rgb) << k.state;
    }
    // The window's own palette for the system colours.
    c.setSystemColours([](TColor) { return Rgb(0x123456); });
    c.Resolve("00001", list, yellow, rgb);
    EXPECT_EQ(hex(rgb).substr(28), "123456");
}

TEST(LedColours, BrightnessAndGammaShapeTheLevels)
{
    const struct {
        int brightness;
        double gamma;
        const char* rgb;  // of ff8000 and 808080
    } cases[] = {
        {100, 1.0, "ff8000 808080"},
        {100, 2.2, "ff3800 383838"},  // 255 × (128/255)^2.2 = 56
        {50, 1.0, "804000 404040"},   // 255 × 0.5 = 127.5, 128 × 0.5 = 64
        {0, 2.2, "000000 000000"},
        {200, 9.0, "ff2000 202020"},  // taken at 100 % and 3.0: 255 × (128/255)^3 = 32
    };
    const QStringList list = {"$000080FF", "$00808080"};
    std::vector<std::uint8_t> rgb;
    for (const auto& k : cases) {
        LedColours c;
        c.setBrightness(k.brightness);
        c.setGamma(k.gamma);
        c.Resolve("11", list, 0, rgb);
        EXPECT_EQ(hex(rgb), k.rgb) << k.brightness << " " << k.gamma;
    }
}

// The characters of a state: levels of the list's colour, palette letters (lower case at
// half), the rest dark; the plug-ins' rule that a lit LED is never black; and what a
// plug-in of the four functions gets.
TEST(LedColours, LevelsAndPaletteLettersLightTheirColours)
{
    LedColours c;
    c.setGamma(1.0);
    const QStringList list = {"clRed", "", "$00FF0000"};
    const struct {
        const char* state;
        const char* rgb;
    } cases[] = {
        {"5", "800000"},                              // the list's red at 50 %
        {"2941", "330000 e60000 000066 0000ff"},      // 20 %, 90 %, then LED 3's blue at 40 %, and at 100 %
        {"RGBW", "ff0000 00ff00 0000ff ffffff"},      // palette letters
        {"rgbw", "800000 008000 000080 808080"},      // lower case: half
        {"1G01", "ff0000 00ff00 000000 ff0000"},      // a letter leaves the list's colour to the next '1' past the list
        {"0GxZ", "000000 00ff00 687080 0080ff"},      // 'x': cold white (d0e0ff) at half; Z azure
        {"0 .-#", "000000 000000 000000 000000 000000"},  // anything else is dark
    };
    std::vector<std::uint8_t> rgb;
    for (const auto& k : cases) {
        c.Resolve(k.state, list, 0, rgb);
        EXPECT_EQ(hex(rgb), k.rgb) << k.state;
    }
    // A changed palette letter; and for the plug-ins a first '1' without a colour is W.
    Palette p = DefaultPalette();
    p['R' - 'A'] = 0x102030;
    c.setPalette(p);
    c.Resolve("R", list, 0, rgb);
    EXPECT_EQ(hex(rgb), "102030");
    c.Resolve("0001", {}, RGBColor(0, 0, 0), rgb);
    EXPECT_EQ(hex(rgb), "000000 000000 000000 000000");  // the screen's rule: the background
    c.setLitNeverDark(true);
    c.Resolve("0001", {}, RGBColor(0, 0, 0), rgb);
    EXPECT_EQ(hex(rgb), "000000 000000 000000 ffffff");
    c.Resolve("0005", {}, RGBColor(0, 0, 0), rgb);
    EXPECT_EQ(hex(rgb), "000000 000000 000000 808080");
}

TEST(LedColours, APluginOfFourFunctionsGetsZeroAndOne)
{
    const struct {
        const char* state;
        const char* plain;
    } cases[] = {{"0110", "0110"}, {"R5g0", "1110"}, {"0x.1", "0101"}, {"9Aa?", "1110"}, {"", ""}};
    std::string out;
    for (const auto& k : cases) {
        PlainState(k.state, out);
        EXPECT_EQ(out, k.plain) << k.state;
    }
    EXPECT_TRUE(IsPlainState("0110"));
    EXPECT_FALSE(IsPlainState("01R"));
    Rgb v = 0;
    EXPECT_TRUE(ParseRgbText("#FF8000", v));
    EXPECT_EQ(v, 0xff8000u);
    EXPECT_EQ(RgbText(v), "#ff8000");
    for (const char* bad : {"ff8000", "#ff80", "#gg8000", "#ff80000", ""}) EXPECT_FALSE(ParseRgbText(bad, v)) << bad;
}
