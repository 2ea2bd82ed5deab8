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

#include "engine/ColorText.h"

namespace blinkora {

// A colour as R, G and B, 0xRRGGBB.
using Rgb = std::uint32_t;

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

    // R, G, B for each LED of format (its length), into out: a lit LED k takes the colour
    // of entry k of the list; an empty or missing entry, or one that names no colour,
    // keeps the colour of the previous lit LED; a first lit LED without one takes the
    // background; a dark LED is black. Brightness and gamma applied.
    void Resolve(std::string_view format, const QStringList& list, TColor background, std::vector<std::uint8_t>& out);
    // The colour value stands for, before brightness and gamma (clNone is black here).
    Rgb ColourOf(TColor value) const;

private:
    void prepare(const QStringList& list, TColor background);
    int brightness_ = 100;
    double gamma_ = 2.2;
    SystemColours system_;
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
