#include "LedColours.h"

#include <algorithm>
#include <cmath>

namespace blinkora {
namespace {

// The system colours 0 … 31 as the window draws them on a default desktop: Qt's Fusion
// palette (Button, Dark, Highlight, … as the strip's drawing maps them), with the main
// window's own blue as its Window colour.
constexpr Rgb kDefaultSystem[32] = {
    0xefefef, 0x9f9f9f, 0x308cc6, 0x40b5ff, 0x004a88, 0xffffff, 0x767676, 0x000000, 0x000000, 0xffffff, 0xefefef,
    0xefefef, 0xb8b8b8, 0x308cc6, 0xffffff, 0xefefef, 0x9f9f9f, 0xbebebe, 0x000000, 0xffffff, 0xffffff, 0x767676,
    0xcacaca, 0x000000, 0xffffdc, 0x004a88, 0x0000ff, 0x68c5ff, 0x8fd4ff, 0x308cc6, 0x004a88, 0x004a88,
};
constexpr Rgb kDefaultWindow = 0x004a88;

}  // namespace

Rgb DefaultSystemColour(TColor system)
{
    const auto bits = std::uint32_t(system);
    if (system == clDefault || (bits & 0xFF) >= 32) return kDefaultWindow;
    return kDefaultSystem[bits & 0xFF];
}

void LedColours::setBrightness(int percent)
{
    brightness_ = std::clamp(percent, 0, 100);
    levelsReady_ = false;
}

void LedColours::setGamma(double gamma)
{
    gamma_ = std::isfinite(gamma) ? std::clamp(gamma, 1.0, 3.0) : 2.2;
    levelsReady_ = false;
}

void LedColours::setSystemColours(SystemColours colours)
{
    system_ = std::move(colours);
    prepared_ = false;
}

Rgb LedColours::ColourOf(TColor value) const
{
    if (value == clNone) return 0;
    const auto bits = std::uint32_t(value);
    if (value == clDefault || (bits >> 24) == 0xFF) return system_ ? system_(value) : DefaultSystemColour(value);
    // $00BBGGRR
    return ((bits & 0xFF) << 16) | (bits & 0xFF00) | ((bits >> 16) & 0xFF);
}

void LedColours::prepare(const QStringList& list, TColor background)
{
    // The list is compared by its shared data: the same list costs nothing, an edited one
    // is read again.
    if (prepared_ && list.isSharedWith(list_) && background == background_) return;
    list_ = list;
    background_ = background;
    backgroundRgb_ = background == clNone ? 0 : ColourOf(background);
    entries_.clear();
    entries_.reserve(std::size_t(list.size()));
    for (const QString& text : list) {
        const auto value = text.isEmpty() ? std::nullopt : TryTextToColor(text.toStdString());
        if (!value)
            entries_.push_back(std::nullopt);
        else
            entries_.push_back(*value == clNone ? backgroundRgb_ : ColourOf(*value));
    }
    prepared_ = true;
}

void LedColours::Resolve(std::string_view format, const QStringList& list, TColor background,
                         std::vector<std::uint8_t>& out)
{
    prepare(list, background);
    if (!levelsReady_) {
        // Each channel through the gamma curve, then scaled by the brightness.
        for (int v = 0; v < 256; ++v)
            levels_[std::size_t(v)] =
                std::uint8_t(std::lround(255.0 * std::pow(v / 255.0, gamma_) * brightness_ / 100.0));
        levelsReady_ = true;
    }
    out.resize(format.size() * 3);
    Rgb fill = backgroundRgb_;
    std::uint8_t* o = out.data();
    const std::size_t listed = entries_.size();
    for (std::size_t k = 0; k < format.size(); ++k, o += 3) {
        if (format[k] != '1') {
            o[0] = o[1] = o[2] = 0;
            continue;
        }
        if (k < listed && entries_[k]) fill = *entries_[k];
        o[0] = levels_[(fill >> 16) & 0xFF];
        o[1] = levels_[(fill >> 8) & 0xFF];
        o[2] = levels_[fill & 0xFF];
    }
}

}  // namespace blinkora
