/*
 * Turns each character of a state into three bytes, R, G and B. Resolve drives the work: prepare
 * reduces the colour list and background to plain RGB values, a 256-entry table combines gamma
 * with brightness, and one pass over the state picks each LED's colour and sends its channels
 * through that table. The resolved list and the table are kept between calls; the setters only
 * clear their flags, so levels() follows a new gamma or brightness from the next Resolve on.
 */
#include "engine/output/LedColours.h"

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

// The palette's colours: a letter's colour is named by the letter where a common name fits.
constexpr std::array<PaletteEntry, kPaletteSize> kPalette = {{
    {'A', "amber", 0xffbf00},        {'B', "blue", 0x0000ff},       {'C', "cyan", 0x00ffff},
    {'D', "deep pink", 0xff1493},    {'E', "emerald", 0x00c060},    {'F', "forest green", 0x228b22},
    {'G', "green", 0x00ff00},        {'H', "honey", 0xffa000},      {'I', "indigo", 0x4b0082},
    {'J', "jade", 0x00a86b},         {'K', "warm white", 0xffd0a0}, {'L', "lime", 0xbfff00},
    {'M', "magenta", 0xff00ff},      {'N', "navy", 0x000080},       {'O', "orange", 0xff8000},
    {'P', "pink", 0xff60a0},         {'Q', "quartz", 0xe0d0ff},     {'R', "red", 0xff0000},
    {'S', "salmon", 0xfa8072},       {'T', "teal", 0x008080},       {'U', "ultramarine", 0x3f00ff},
    {'V', "violet", 0x8000ff},       {'W', "white", 0xffffff},      {'X', "cold white", 0xd0e0ff},
    {'Y', "yellow", 0xffff00},       {'Z', "azure", 0x0080ff},
}};

}  // namespace

const std::array<PaletteEntry, kPaletteSize>& DefaultPaletteEntries() { return kPalette; }

Palette DefaultPalette()
{
    Palette p{};
    for (int i = 0; i < kPaletteSize; ++i) p[std::size_t(i)] = kPalette[std::size_t(i)].rgb;
    return p;
}

std::string RgbText(Rgb rgb)
{
    static const char digits[] = "0123456789abcdef";
    std::string s(7, '#');
    // The highest digit comes first: shifts run 20, 16, … 0, so 0x0080ff gives "#0080ff".
    for (int i = 0; i < 6; ++i) s[std::size_t(1 + i)] = digits[(rgb >> (20 - 4 * i)) & 0xF];
    return s;
}

bool ParseRgbText(std::string_view text, Rgb& out)
{
    if (text.size() != 7 || text[0] != '#') return false;
    Rgb v = 0;
    for (char c : text.substr(1)) {
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        v = (v << 4) | Rgb(d);
    }
    // Written only once all six digits have passed, so a refused text leaves the caller's colour
    // untouched.
    out = v;
    return true;
}

bool IsPlainState(std::string_view state)
{
    // An empty state counts as plain.
    return std::all_of(state.begin(), state.end(), [](char c) { return c == '0' || c == '1'; });
}

void PlainState(std::string_view state, std::string& out)
{
    out.resize(state.size());
    for (std::size_t i = 0; i < state.size(); ++i) out[i] = IsLitLed(state[i]) ? '1' : '0';
}

Rgb DefaultSystemColour(TColor system)
{
    const auto bits = std::uint32_t(system);
    // The low byte is the table index; 32 and above would read past the table, so they take the
    // window colour.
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
    // NaN would pass through clamp unchanged and spoil the whole table; infinity also gives 2.2,
    // not 3.0.
    gamma_ = std::isfinite(gamma) ? std::clamp(gamma, 1.0, 3.0) : 2.2;
    levelsReady_ = false;
}

void LedColours::setSystemColours(SystemColours colours)
{
    system_ = std::move(colours);
    // The resolved entries hold colours from the old function, and an unchanged list would
    // otherwise keep them.
    prepared_ = false;
}

Rgb LedColours::ColourOf(TColor value) const
{
    if (value == clNone) return 0;
    const auto bits = std::uint32_t(value);
    // A top byte of 0xFF marks a system colour. For the rest red and blue swap places: $000080FF
    // becomes 0xff8000.
    if (value == clDefault || (bits >> 24) == 0xFF) return system_ ? system_(value) : DefaultSystemColour(value);
    // $00BBGGRR
    return ((bits & 0xFF) << 16) | (bits & 0xFF00) | ((bits >> 16) & 0xFF);
}

void LedColours::prepare(const QStringList& list, TColor background)
{
    // The list is compared by its shared data: the same list costs nothing, an edited one
    // is read again.
    if (prepared_ && list.isSharedWith(list_) && background == background_) return;
    // Holding this copy shares the list's data, so a later edit by its owner detaches and the
    // sharing test above fails.
    list_ = list;
    background_ = background;
    // Set before the loop, because clNone entries take it.
    backgroundRgb_ = background == clNone ? 0 : ColourOf(background);
    entries_.clear();
    entries_.reserve(std::size_t(list.size()));
    for (const QString& text : list) {
        // An entry without a colour still gets a slot, so that index k stays LED k.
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
    // At gamma 1.0 and 50 %, 255 becomes 127.5 and rounds to 128. The setters' limits keep each
    // result within a byte.
    if (!levelsReady_) {
        // Each channel through the gamma curve, then scaled by the brightness.
        for (int v = 0; v < 256; ++v)
            levels_[std::size_t(v)] =
                std::uint8_t(std::lround(255.0 * std::pow(v / 255.0, gamma_) * brightness_ / 100.0));
        levelsReady_ = true;
    }
    out.resize(format.size() * 3);
    // Carried from LED to LED; only a digit with a listed colour changes it.
    Rgb fill = litNeverDark_ ? palette_[std::size_t('W' - 'A')] : backgroundRgb_;
    std::uint8_t* o = out.data();
    const std::size_t listed = entries_.size();
    // A colour at a level of tenths, before gamma and brightness.
    auto put = [&](Rgb c, int tenths) {
        // Adding 5 before dividing by 10 rounds to nearest: 255 at 5 tenths is 1280 / 10 = 128.
        if (tenths != 10) {
            c = ((((c >> 16) & 0xFF) * Rgb(tenths) + 5) / 10) << 16 | ((((c >> 8) & 0xFF) * Rgb(tenths) + 5) / 10) << 8 |
                ((c & 0xFF) * Rgb(tenths) + 5) / 10;
        }
        o[0] = levels_[(c >> 16) & 0xFF];
        o[1] = levels_[(c >> 8) & 0xFF];
        o[2] = levels_[c & 0xFF];
    };
    for (std::size_t k = 0; k < format.size(); ++k, o += 3) {
        const char ch = format[k];
        if (ch >= '1' && ch <= '9') {
            // Entries of dark or letter LEDs are not read: with red, blue and an empty entry,
            // "101" shows the third LED red, not blue.
            if (k < listed && entries_[k]) fill = *entries_[k];
            put(fill, ch == '1' ? 10 : ch - '0');
        } else if (ch >= 'A' && ch <= 'Z') {
            put(palette_[std::size_t(ch - 'A')], 10);
        } else if (ch >= 'a' && ch <= 'z') {
            put(palette_[std::size_t(ch - 'a')], 5);
        } else {
            // Written out because a reused buffer still holds the previous colours.
            o[0] = o[1] = o[2] = 0;
        }
    }
}

}  // namespace blinkora
