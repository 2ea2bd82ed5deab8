#pragma once
// The colour of every LED of a state, for the plug-ins that take colours: worked out by
// the rule the strip is drawn by, with the brightness and gamma of the [Colour] settings
// applied to what the plug-ins get (not to the screen).
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/output/ColorText.h"

namespace blinkora {

// A colour as R, G and B, 0xRRGGBB.
using Rgb = std::uint32_t;

// The characters of a state, one per LED:
//   '0' and every character not below: dark;
//   '1': lit in the LED's colour from the colour list (the rule of Resolve);
//   '2' … '9': the same colour at 20 % … 90 %;
//   'A' … 'Z': the palette's colour of that letter; 'a' … 'z': the same at 50 %.
// '?' (keep) is resolved before a state gets here.
inline bool IsLitLed(char c)
{
    return (c >= '1' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// Whether a state is made of '0' and '1' alone: as the four-function plug-ins always got it.
bool IsPlainState(std::string_view state);
// The state a plug-in of the four functions gets: every lit character '1', every other '0'.
void PlainState(std::string_view state, std::string& out);

// The palette: 26 colours, one for each capital letter.
inline constexpr int kPaletteSize = 26;
using Palette = std::array<Rgb, kPaletteSize>;
struct PaletteEntry {
    char letter;
    const char* name;  // in English, as the README lists them
    Rgb rgb;
};
const std::array<PaletteEntry, kPaletteSize>& DefaultPaletteEntries();
Palette DefaultPalette();
// "#rrggbb", and back (false for a text of no such form).
std::string RgbText(Rgb rgb);
bool ParseRgbText(std::string_view text, Rgb& out);

// The colour a value stands for: a plain colour as it is; a system colour (and clDefault)
// as the desktop shows it, which the window tells (its palette) and a run without a window
// takes from the fixed colours of a default desktop (Qt's Fusion palette); clNone as the
// background, which is what the strip shows through it.
using SystemColours = std::function<Rgb(TColor system)>;
Rgb DefaultSystemColour(TColor system);

class LedColours {
public:
    // 0 … 100 %, and 1.0 … 3.0; values beyond are taken at the nearest end.
    void setBrightness(int percent);
    void setGamma(double gamma);
    int Brightness() const { return brightness_; }
    double Gamma() const { return gamma_; }
    void setSystemColours(SystemColours colours);
    void setPalette(const Palette& palette) { palette_ = palette; }
    const Palette& palette() const { return palette_; }
    // For the plug-ins, a lit LED is never dark: a first '1' (or level) without a colour
    // takes the palette's W (white) in place of the background.
    void setLitNeverDark(bool on) { litNeverDark_ = on; }

    // R, G, B for each LED of format (its length), into out: a '1' on LED k takes the colour
    // of entry k of the list; an empty or missing entry, or one that names no colour,
    // keeps the colour of the previous LED of the list's colours; a first one without one
    // takes the background (or W, see setLitNeverDark); a level '2' … '9' is that colour
    // at its level; a palette letter its palette colour (lower case at half level), which
    // leaves the list's colour as it was for the next LED; a dark LED is black. Brightness
    // and gamma applied.
    void Resolve(std::string_view format, const QStringList& list, TColor background, std::vector<std::uint8_t>& out);
    // Each channel's value through gamma and brightness, as the last Resolve took them.
    const std::array<std::uint8_t, 256>& levels() const { return levels_; }
    // The colour value stands for, before brightness and gamma (clNone is black here).
    Rgb ColourOf(TColor value) const;

private:
    void prepare(const QStringList& list, TColor background);
    int brightness_ = 100;
    double gamma_ = 2.2;
    SystemColours system_;
    Palette palette_ = DefaultPalette();
    bool litNeverDark_ = false;
    // What the list and the background resolve to, kept while they stay the same.
    QStringList list_;
    TColor background_ = 0;
    bool prepared_ = false;
    std::vector<std::optional<Rgb>> entries_;
    Rgb backgroundRgb_ = 0;
    std::array<std::uint8_t, 256> levels_{};
    bool levelsReady_ = false;
};

}  // namespace blinkora
