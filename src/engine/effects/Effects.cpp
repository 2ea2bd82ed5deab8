/*
 * Turns effect rows such as E=chase,size=5 into Effect values and draws them, one frame per call,
 * into the caller's colour and lit buffers. ParseEffect checks a row against the effect and
 * parameter tables and fills in defaults; DrawEffect works out the segment and the common factors,
 * then calls the table's draw function, which writes through EffectFrame::put. A frame is computed
 * from the elapsed time and the inputs alone, with no state carried from the frame before. The
 * same tables feed the JSON and HTML listings. The list of rule values is the one shared thing
 * that can grow, through AddRuleValue.
 */
#include "engine/effects/Effects.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace blinkora {
namespace {

using P = EffectParam;
constexpr double kPi = 3.14159265358979323846;

// A well-mixed 32-bit number of two: the same inputs give the same twinkle in every frame.
std::uint32_t mix(std::uint32_t a, std::uint32_t b)
{
    // a fills the high half and b the low one, so (1, 2) and (2, 1) start from different numbers.
    // The shifts and multiplications then spread the bits; overflow simply wraps, as the type is
    // unsigned.
    std::uint64_t z = (std::uint64_t(a) << 32 | b) + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return std::uint32_t(z ^ (z >> 31));
}

// A value of 0 … 1 as a byte, rounded (drawing a frame is all arithmetic: no calls).
inline Rgb byte(double v) { return Rgb(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

// h: the hue in sixths of a turn, 0 <= h < 6.
Rgb hsvSixths(double h, double value)
{
    // The min keeps a hue that rounding brought up to 6 in the last sector.
    const int sector = std::min(int(h), 5);
    // Within a sector one channel stays at value and a second one, x, rises in even sectors and
    // falls in odd ones. For h = 1.25 and value 1, sector is 1, f is 0.25 and x is 0.75, which
    // gives red 191, green 255 and blue 0.
    const double f = h - sector, c = value, x = value * ((sector & 1) ? 1 - f : f);
    double r = 0, g = 0, b = 0;
    switch (sector) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
    }
    return byte(r) << 16 | byte(g) << 8 | byte(b);
}

// Takes the hue in degrees, of either sign and beyond a full turn: -60 gives h = -1, the floor
// adds one turn, and h = 5 is the same magenta as 300 degrees.
Rgb hsv(double hue, double value)
{
    double h = hue / 60.0;
    h -= 6.0 * std::floor(h / 6.0);
    return hsvSixths(h, value);
}

// A colour at level (0 … 1), in 256ths, rounded.
Rgb scaled(Rgb c, double level)
{
    // Level 0.5 gives l = 128, and a channel of 255 becomes (255 * 128 + 128) >> 8 = 128. From 256
    // on the colour is returned untouched, so full level loses nothing to rounding.
    const Rgb l = Rgb(std::clamp(level, 0.0, 1.0) * 256.0 + 0.5);
    if (l >= 256) return c;
    auto ch = [&](int shift) { return ((((c >> shift) & 0xFF) * l + 128) >> 8) << shift; };
    return ch(16) | ch(8) | ch(0);
}

// Blends channel by channel, f = 0 giving a and f = 1 giving b. f has to lie in 0 … 1: outside it
// a channel could leave its byte and spill into its neighbour.
Rgb between(Rgb a, Rgb b, double f)
{
    auto ch = [&](int shift) {
        const double x = ((a >> shift) & 0xFF) * (1 - f) + ((b >> shift) & 0xFF) * f;
        return Rgb(x + 0.5) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

// The colour at f (0 … 1) along colours, spread evenly; wrap: back to the first at 1.
Rgb along(const std::vector<Rgb>& colours, double f, bool wrap)
{
    if (colours.empty()) return 0xffffff;
    if (colours.size() == 1) return colours.front();
    f = std::clamp(f, 0.0, 1.0);
    // Three colours have two spans when open and three when wrapped. For R, G, B and f = 0.75 the
    // open list gives x = 1.5, halfway from G to B; the wrapped one gives x = 2.25, a quarter of
    // the way from B back to R.
    const double spans = double(colours.size() - (wrap ? 0 : 1));
    const double x = f * spans;
    // At f = 1, x equals the number of spans, one past the last index. The min holds i on the last
    // span, so the blend runs to its end: the last colour when open, the first when wrapped.
    const std::size_t i = std::min(std::size_t(x), colours.size() - (wrap ? 1 : 2));
    return between(colours[i], colours[(i + 1) % colours.size()], x - double(i));
}

// along() for one list of colours and many places on it, each colour's channels taken
// apart once (the same arithmetic, so the same colours).
class Ramp {
public:
    Ramp(const std::vector<Rgb>& colours, bool wrap) : colours_(colours), wrap_(wrap)
    {
        for (Rgb c : colours) channels_.push_back({double((c >> 16) & 0xFF), double((c >> 8) & 0xFF), double(c & 0xFF)});
    }
    Rgb at(double f) const
    {
        // Lists of no or one colour are left to along(), which answers white or the one colour. It
        // also keeps size() - 2 below from wrapping round on a shorter list.
        if (colours_.size() < 2) return along(colours_, f, wrap_);
        f = std::clamp(f, 0.0, 1.0);
        const double spans = double(colours_.size() - (wrap_ ? 0 : 1));
        const double x = f * spans;
        const std::size_t i = std::min(std::size_t(x), colours_.size() - (wrap_ ? 1 : 2));
        const double t = x - double(i);
        const auto& a = channels_[i];
        const auto& b = channels_[(i + 1) % channels_.size()];
        auto ch = [&](int k, int shift) { return Rgb(a[k] * (1 - t) + b[k] * t + 0.5) << shift; };
        return ch(0, 16) | ch(1, 8) | ch(2, 0);
    }

private:
    // A reference, not a copy: the list has to outlive the Ramp and stay unchanged, since
    // channels_ is taken from it once in the constructor.
    const std::vector<Rgb>& colours_;
    bool wrap_;
    std::vector<std::array<double, 3>> channels_;
};

// The one list behind RuleValueDefs, AddRuleValue and the lookups, made on the first call. The
// rows below must stand in the order of the enum, because RuleValueDefOf uses a built-in value as
// the index. SND has 0 as its maximum here, as Effect::number takes its top from soundMax instead;
// TEP has no form of display and is left out of the JSON values.
std::vector<RuleValueDef>& ruleValues()
{
    static std::vector<RuleValueDef> all = {
        {RuleValue::SND, "SND", 0, 0, "meter", QT_TRANSLATE_NOOP("Effects", "Zvuk")},
        {RuleValue::BAS, "BAS", 0, 100, "meter", QT_TRANSLATE_NOOP("Effects", "Basy")},
        {RuleValue::STR, "STR", 0, 100, "meter", QT_TRANSLATE_NOOP("Effects", "Středy")},
        {RuleValue::VYS, "VYS", 0, 100, "meter", QT_TRANSLATE_NOOP("Effects", "Výšky")},
        {RuleValue::TEP, "TEP", 0, 1, nullptr, nullptr},
        {RuleValue::BPM, "BPM", 0, 240, "number", QT_TRANSLATE_NOOP("Effects", "Tempo (BPM)")},
        {RuleValue::CPU, "CPU", 0, 100, "meter", QT_TRANSLATE_NOOP("Effects", "CPU")},
        {RuleValue::RAM, "RAM", 0, 100, "meter", QT_TRANSLATE_NOOP("Effects", "RAM")},
        {RuleValue::KEY, "KEY", 0, 255, "mark", QT_TRANSLATE_NOOP("Effects", "Stisk klávesy")},
    };
    return all;
}

// Accepts the text only if strtod consumes it to the end, so 12a fails and 1e3 is 1000. strtod
// would also read hexadecimal, inf and nan; the letters x, n, i and p rule those out. out may be
// overwritten even when the answer is false.
bool parseNumber(std::string_view text, double& out)
{
    if (text.empty() || text.size() > 32) return false;
    const std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out) && s.find_first_of("xXnNiIpP") == std::string::npos;
}

}  // namespace

const std::array<EffectParamDef, kEffectParams>& EffectParams()
{
    using K = EffectParamKind;
    // The rows are indexed by EffectParam, so their order must follow that enum. The three numbers
    // are minimum, maximum and default; they are zero for the kinds that are not numbers, which do
    // not use them.
    static const std::array<EffectParamDef, kEffectParams> params = {{
        {"speed", K::Number, 0, 1000, 100, QT_TRANSLATE_NOOP("Effects", "jak rychle, v % vlastního tempa efektu (0: stojí)")},
        {"size", K::Number, 1, 1000, 3, QT_TRANSLATE_NOOP("Effects", "LEDky: tečka honičky i s ocasem")},
        {"intensity", K::Number, 0, 100, 50, QT_TRANSLATE_NOOP("Effects", "%: kolik jiskří, jak žhavě hoří oheň, jak dlouho svítí stroboskop")},
        {"level", K::Number, 0, 100, 100, QT_TRANSLATE_NOOP("Effects", "% plného jasu")},
        {"value", K::Number, 0, 100, 0, QT_TRANSLATE_NOOP("Effects", "%: délka sloupce měřáku (podle hodnoty pravidla: value=BAS)")},
        {"decay", K::Number, 0, 10000, 300, QT_TRANSLATE_NOOP("Effects", "ms: jak dlouho záblesk dohasíná")},
        {"hold", K::Number, 0, 3600000, 0, QT_TRANSLATE_NOOP("Effects", "ms, jak dlouho řádek trvá ve vlastní sestavě (0: jeden krok jako každý řádek)")},
        {"fade", K::Number, 0, 60000, 0, QT_TRANSLATE_NOOP("Effects", "ms, jak dlouho se řádek prolíná z toho, co pásek ukazoval (0: bez vlastního přechodu)")},
        {"colors", K::Colours, 0, 0, 0, QT_TRANSLATE_NOOP("Effects", "písmena palety nebo #rrggbb, mezi nimi tečka (colors=R.G.B)")},
        {"dir", K::Direction, 0, 0, 0, QT_TRANSLATE_NOOP("Effects", "fwd (dopředu) nebo rev (pozpátku)")},
        {"seg", K::Segment, 0, 0, 0, QT_TRANSLATE_NOOP("Effects", "LEDky, které kreslí, od-do počítáno od 1 (seg=1-75); ostatní si nechají své")},
    }};
    return params;
}

// The one way the effects here write an LED, so direction, segment and level need no care in the
// draw functions. i runs from 0 to n - 1 and is not checked. With from = 10, n = 5 and reverse, i
// = 0 lands on LED 14. The level is applied before lit is set, so a colour dimmed to black counts
// as off.
void EffectFrame::put(int i, Rgb c) const
{
    const int k = from + (e.reverse ? n - 1 - i : i);
    if (level < 1.0) c = scaled(c, level);
    rgb[3 * std::size_t(k)] = std::uint8_t(c >> 16);
    rgb[3 * std::size_t(k) + 1] = std::uint8_t(c >> 8);
    rgb[3 * std::size_t(k) + 2] = std::uint8_t(c);
    lit[std::size_t(k)] = c ? '1' : '0';
}

const std::vector<EffectDef>& EffectTable()
{
    // Adds the four parameters that the effects share after their own ones. The order shows, as
    // the listings and the refusals name parameters in it.
    const auto common = [](std::initializer_list<EffectParam> own) {
        std::vector<EffectParam> p(own);
        for (EffectParam q : {P::Level, P::Segment, P::Hold, P::Fade}) p.push_back(q);
        return p;
    };
    // A row holds the name, the meaning, the parameters accepted, the default colours as palette
    // letters and the draw function. The draw functions can divide by f.n because DrawEffect
    // returns before calling them when n is below 1.
    static const std::vector<EffectDef> table = {
        {"solid", QT_TRANSLATE_NOOP("Effects", "všechny LEDky první barvou"), common({P::Colours}), "W",
         [](const EffectFrame& f) {
             for (int i = 0; i < f.n; ++i) f.put(i, f.first);
         }},
        {"chase",
         QT_TRANSLATE_NOOP(
             "Effects",
             "tečka s ocasem běží po pásku, každé kolo další barvou (10 LEDek za sekundu při rychlosti 100)"),
         common({P::Speed, P::Size, P::Colours, P::Direction}), "R",
         [](const EffectFrame& f) {
             const double travelled = f.ms / 1000.0 * 10.0 * f.speed;
             // The distance gives both place and lap. On 10 LEDs after 2.5 s at speed 100 it is
             // 25, so the head is at 5 and the lap is 2; with two colours that lap shows the first
             // one again.
             const int head = int(std::fmod(travelled, double(f.n)));
             const std::size_t lap = f.e.colours.empty() ? 0 : std::size_t(travelled / f.n) % f.e.colours.size();
             const Rgb c = f.e.colours.empty() ? 0xffffff : f.e.colours[lap];
             const int size = std::max(1, int(f.e.number(P::Size, f.in)));
             for (int i = 0; i < f.n; ++i) f.put(i, 0);
             // Capped at n, so a tail longer than the strip does not come round and draw over its
             // own head. The double modulo turns places before the start into ones at the end:
             // head 1 and j = 3 on 10 LEDs give -2, then 8. With size 4 that LED has level 0.25.
             for (int j = 0; j < std::min(size, f.n); ++j)
                 f.put(((head - j) % f.n + f.n) % f.n, scaled(c, 1.0 - double(j) / size));
         }},
        {"rainbow",
         QT_TRANSLATE_NOOP("Effects",
                           "všechny odstíny přes celý pásek, otáčejí se (jedna otočka za 5 s při rychlosti 100)"),
         common({P::Speed, P::Direction}), "",
         [](const EffectFrame& f) {
             // The part of a turn first, so that each LED's hue needs no reduction of its own.
             double turn = f.ms / 5000.0 * f.speed;
             // With turn below 1 and i / n below 1, h stays under 12 sixths, so a single
             // subtraction is enough to bring it below 6, as hsvSixths needs.
             turn -= std::floor(turn);
             for (int i = 0; i < f.n; ++i) {
                 double h = (double(i) / f.n + turn) * 6.0;
                 if (h >= 6.0) h -= 6.0;
                 f.put(i, hsvSixths(h, 1.0));
             }
         }},
        {"gradient",
         QT_TRANSLATE_NOOP(
             "Effects",
             "barvy prolnuté přes pásek, posouvají se o 10 LEDek za sekundu při rychlosti 100 (speed=0: stojí)"),
         common({P::Speed, P::Colours, P::Direction}), "R.G.B",
         [](const EffectFrame& f) {
             // The shift within one length of the strip first; each LED's place is then at most
             // one length further round.
             const double offset = std::fmod(f.ms / 1000.0 * 10.0 * f.speed, double(f.n));
             // A moving gradient wraps, so its last colour blends back into the first and no hard
             // edge travels along the strip. A standing one runs from the first colour towards the
             // last without returning. The Ramp lives for this frame alone.
             const Ramp ramp(f.e.colours, f.speed > 0);
             for (int i = 0; i < f.n; ++i) {
                 double place = i + offset;
                 if (place >= f.n) place -= f.n;
                 f.put(i, ramp.at(place / f.n));
             }
         }},
        {"breathe", QT_TRANSLATE_NOOP("Effects", "první barva sílí a slábne (jeden nádech za 4 s při rychlosti 100)"),
         common({P::Speed, P::Colours}), "W",
         [](const EffectFrame& f) {
             // Starts dark, peaks after 2000 ms at speed 100 and is dark again at 4000 ms. Speed 0
             // would divide by zero, so it stands at full light.
             const double l = f.speed > 0 ? (1 - std::cos(2 * kPi * f.ms / (4000.0 / f.speed))) / 2 : 1.0;
             for (int i = 0; i < f.n; ++i) f.put(i, scaled(f.first, l));
         }},
        {"sparkle", QT_TRANSLATE_NOOP("Effects", "náhodné LEDky jiskří v barvách"),
         common({P::Speed, P::Intensity, P::Colours}), "W",
         [](const EffectFrame& f) {
             // A slot lasts 50 ms at speed 100. Within it the number mixed from LED and slot stays
             // the same, so the pattern holds over several frames and then changes at once.
             const auto slot = std::uint32_t(f.ms / 1000.0 * 20.0 * f.speed);
             for (int i = 0; i < f.n; ++i) {
                 // One number serves two choices: its remainder by 100 says whether the LED is
                 // lit, its bits from the eighth up pick the colour. At intensity 50 the
                 // remainders 0 to 49 are lit, about half of the LEDs.
                 const std::uint32_t h = mix(std::uint32_t(i), slot);
                 const Rgb c = f.e.colours.empty() ? 0xffffff : f.e.colours[(h >> 8) % f.e.colours.size()];
                 f.put(i, (h % 100) < std::uint32_t(f.intensity * 100) ? c : 0);
             }
         }},
        {"fire", QT_TRANSLATE_NOOP("Effects", "plápolající plameny, nejžhavější na začátku"),
         common({P::Speed, P::Intensity, P::Direction}), "",
         [](const EffectFrame& f) {
             // Black, red, orange, yellow, white.
             static const std::vector<Rgb> flames = {0x000000, 0xff0000, 0xff8000, 0xffff00, 0xffffff};
             // 15 slots a second at speed 100. Each LED glides from the slot's random number to
             // the next slot's by part; what was b becomes a when the slot turns, so the flame
             // does not jump.
             const double t = f.ms / 1000.0 * 15.0 * f.speed;
             const auto slot = std::uint32_t(t);
             const double part = t - std::floor(t);
             for (int i = 0; i < f.n; ++i) {
                 const double a = (mix(std::uint32_t(i), slot) % 1000) / 1000.0,
                              b = (mix(std::uint32_t(i), slot + 1) % 1000) / 1000.0;
                 // The last factor cools the flame along the strip, from 1 at the start to nearly
                 // 0.4 at the end. With a and b at 0.5 and intensity 50, the first LED has heat
                 // 0.5 * 0.9 = 0.45, which falls on the way from red to orange.
                 const double heat =
                     std::clamp((a * (1 - part) + b * part) * (0.4 + f.intensity) * (1.0 - 0.6 * i / f.n), 0.0, 1.0);
                 f.put(i, along(flames, heat, false));
             }
         }},
        {"strobe", QT_TRANSLATE_NOOP("Effects", "všechny LEDky blikají (5 záblesků za sekundu při rychlosti 100)"),
         common({P::Speed, P::Intensity, P::Colours}), "W",
         [](const EffectFrame& f) {
             // At speed 100 the period is 200 ms, and intensity 50 lights the first 100 ms of it.
             // Speed 0 gives period 0, which counts as lit without a pause and skips the fmod by
             // zero.
             const double period = f.speed > 0 ? 200.0 / f.speed : 0;
             const bool on = period <= 0 || std::fmod(f.ms, period) < period * f.intensity;
             for (int i = 0; i < f.n; ++i) f.put(i, on ? f.first : 0);
         }},
        {"flash",
         QT_TRANSLATE_NOOP(
             "Effects", "naplno, když začne (začátek řádku, podmínka, která začne platit), pak dohasíná po dobu decay"),
         common({P::Decay, P::Colours}), "W",
         [](const EffectFrame& f) {
             // Falls in a straight line: with a decay of 300, half the light is left at 150 ms and
             // none from 300 ms on. A decay of 0 would divide by zero, so it lights just a frame
             // drawn at time 0.
             const double decay = f.e.number(P::Decay, f.in);
             const double l = decay > 0 ? std::max(0.0, 1.0 - f.ms / decay) : (f.ms <= 0 ? 1.0 : 0.0);
             for (int i = 0; i < f.n; ++i) f.put(i, scaled(f.first, l));
         },
         true},
        {"meter", QT_TRANSLATE_NOOP("Effects", "sloupec, jehož délka sleduje value, zbarvený podél barev"),
         common({P::Value, P::Colours, P::Direction}), "G.Y.R",
         [](const EffectFrame& f) {
             // Rounded to whole LEDs: 50 % of 75 is 37.5 and lights 38. The colour goes by the
             // place on the strip and not by the length of the bar, so a growing bar uncovers the
             // later colours. A strip of one LED takes the first colour, as n - 1 would be zero.
             const int length = int(std::lround(f.e.number(P::Value, f.in) / 100.0 * f.n));
             for (int i = 0; i < f.n; ++i)
                 f.put(i, i < length ? along(f.e.colours, f.n > 1 ? double(i) / (f.n - 1) : 0.0, false) : 0);
         }},
        {"spectrum", QT_TRANSLATE_NOOP("Effects", "basy až výšky přes pásek (BAS, STR, VYS režimu hudby)"),
         common({P::Direction}), "",
         [](const EffectFrame& f) {
             // Read straight from the inputs, not through number(), since this effect has no value
             // parameter. Dividing by 100 fits the range these three have in ruleValues.
             const double bands[3] = {f.in.values[int(RuleValue::BAS)] / 100.0,
                                      f.in.values[int(RuleValue::STR)] / 100.0,
                                      f.in.values[int(RuleValue::VYS)] / 100.0};
             for (int i = 0; i < f.n; ++i) {
                 const double x = f.n > 1 ? double(i) / (f.n - 1) : 0.0;
                 // The bass stands at the start, the middle band in the centre and the treble at
                 // the end, blended in between: x = 0.25 takes half of BAS and half of STR. The
                 // band sets the brightness, while the hue goes by place from red at 0 to blue at
                 // 240 degrees.
                 const double amplitude = x < 0.5 ? bands[0] * (1 - 2 * x) + bands[1] * 2 * x
                                                  : bands[1] * (2 - 2 * x) + bands[2] * (2 * x - 1);
                 f.put(i, hsv(240.0 * x, std::clamp(amplitude, 0.0, 1.0)));
             }
         }},
    };
    return table;
}

// The name has to match exactly, case included; an unknown one gives null. The pointer stays good,
// as the table is static and constant.
const EffectDef* EffectDefOf(std::string_view name)
{
    for (const EffectDef& d : EffectTable())
        if (name == d.name) return &d;
    return nullptr;
}

QString EffectText(const char* meaning) { return QCoreApplication::translate("Effects", meaning); }

// The text is kept from the first call on, so a rule value added later is missing from it;
// AddRuleValue has to run before.
QByteArray EffectTableJson()
{
    // Made once, in the language the program chose at its start.
    static const QByteArray json = [] {
        // Indexed by the value of EffectParamKind, so a new kind needs its name here at the same
        // position.
        static const char* kinds[] = {"number", "colors", "direction", "segment"};
        QJsonArray effects;
        for (const EffectDef& d : EffectTable()) {
            QJsonArray params;
            for (EffectParam p : d.params) {
                const EffectParamDef& q = EffectParams()[std::size_t(p)];
                QJsonObject o{{"name", q.name}, {"kind", kinds[int(q.kind)]}, {"meaning", EffectText(q.meaning)}};
                if (q.kind == EffectParamKind::Number) {
                    o["min"] = q.min;
                    o["max"] = q.max;
                    o["default"] = q.fallback;
                }
                params.append(o);
            }
            effects.append(QJsonObject{{"name", d.name}, {"meaning", EffectText(d.meaning)}, {"colors", d.colours}, {"params", params}});
        }
        QJsonArray rules, values;
        for (const RuleValueDef& r : RuleValueDefs()) {
            rules.append(r.name);
            // rules names each value a parameter may follow, while values holds just those with a
            // form of display, so TEP is in the first and not in the second.
            if (r.shown) values.append(QJsonObject{{"name", r.name}, {"label", EffectText(r.label)}, {"shown", r.shown}});
        }
        return QJsonDocument(QJsonObject{{"effects", effects}, {"rules", rules}, {"values", values}}).toJson(QJsonDocument::Compact);
    }();
    return json;
}

// Built anew on each call, unlike the JSON, so it shows rule values added since. The meanings are
// escaped, as they go into HTML as plain text.
QString EffectTableHtml()
{
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr><th>%1</th><th>%2</th><th>%3</th></tr>")
                       .arg(QCoreApplication::translate("Effects", "Efekt"), QCoreApplication::translate("Effects", "Co dělá"), QCoreApplication::translate("Effects", "Parametry"));
    for (const EffectDef& d : EffectTable()) {
        QStringList names;
        for (EffectParam p : d.params) names << QString::fromLatin1(EffectParams()[std::size_t(p)].name);
        QString what = EffectText(d.meaning).toHtmlEscaped();
        if (*d.colours) what += QStringLiteral(" (colors=%1)").arg(QString::fromLatin1(d.colours));
        html += QStringLiteral("<tr><td><tt>%1</tt></td><td>%2</td><td><tt>%3</tt></td></tr>")
                    .arg(QString::fromLatin1(d.name), what, names.join(QStringLiteral(", ")));
    }
    html += QStringLiteral("</table><p></p><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr><th>%1</th><th>%2</th><th>%3</th><th>%4</th></tr>")
                .arg(QCoreApplication::translate("Effects", "Parametr"), QCoreApplication::translate("Effects", "Rozsah"), QCoreApplication::translate("Effects", "Výchozí"), QCoreApplication::translate("Effects", "Význam"));
    for (const EffectParamDef& q : EffectParams()) {
        const bool number = q.kind == EffectParamKind::Number;
        html += QStringLiteral("<tr><td><tt>%1</tt></td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(QString::fromLatin1(q.name), number ? QStringLiteral("%1 – %2").arg(q.min).arg(q.max) : QString(),
                         number ? QString::number(q.fallback) : QString(), EffectText(q.meaning).toHtmlEscaped());
    }
    QStringList rules;
    for (const RuleValueDef& r : RuleValueDefs()) rules << QString::fromLatin1(r.name);
    html += QStringLiteral("</table><p>%1 <tt>%2</tt></p>").arg(QCoreApplication::translate("Effects", "Hodnoty pravidel, které může číslo sledovat:"), rules.join(QStringLiteral(" ")));
    return html;
}

const std::vector<RuleValueDef>& RuleValueDefs() { return ruleValues(); }

// Meant for values beyond the built-in ones. Adding may move the list in memory, so a reference or
// pointer into it, such as one from RuleValueDefOf, must not be kept across this call.
void AddRuleValue(const RuleValueDef& def)
{
    // An id serves as an index into arrays of kRuleValues places, so it has to fit below that; ids
    // under BuiltIn belong to the rows made in ruleValues.
    if (int(def.id) < int(RuleValue::BuiltIn) || int(def.id) >= kRuleValues)
        throw std::logic_error(std::string("rule value out of room: ") + def.name);
    // A repeated id or name would be ambiguous: the lookup by id stops at the first match, while
    // ParseEffect finds values by name.
    for (const RuleValueDef& r : ruleValues())
        if (r.id == def.id || std::string_view(r.name) == def.name) throw std::logic_error(std::string("rule value twice: ") + def.name);
    ruleValues().push_back(def);
}

const RuleValueDef* RuleValueDefOf(RuleValue v)
{
    // The built-in ones stand first, in their order (each frame of an effect asks).
    if (int(v) >= 0 && int(v) < int(RuleValue::BuiltIn)) return &ruleValues()[std::size_t(v)];
    // Added values come in the order they were registered, which need not be that of their ids, so
    // they are searched for.
    for (const RuleValueDef& r : ruleValues())
        if (r.id == v) return &r;
    return nullptr;
}

const char* RuleValueName(RuleValue v)
{
    const RuleValueDef* r = RuleValueDefOf(v);
    return r ? r->name : "";
}

// Null has two causes, a value that is not in the list and one that has no form of display;
// RuleValueName answers the first with an empty text.
const char* RuleValueShown(RuleValue v)
{
    const RuleValueDef* r = RuleValueDefOf(v);
    return r ? r->shown : nullptr;
}

// For the rulesAllowed of ParseEffect: with this array no rule value is refused.
std::array<bool, kRuleValues> AllRuleValues()
{
    std::array<bool, kRuleValues> all{};
    all.fill(true);
    return all;
}

// A parameter that follows no known rule value returns its fixed number. Otherwise the input's
// place in the rule's range is carried over to the parameter's whole range: speed, 0 to 1000,
// following BAS at 25 of 100 gives 250, and size, 1 to 1000, following BAS at 0 gives 1.
double Effect::number(EffectParam p, const EffectInputs& in) const
{
    const EffectParamDef& d = EffectParams()[std::size_t(p)];
    const EffectNumber& n = numbers[std::size_t(p)];
    const RuleValueDef* found = RuleValueDefOf(n.rule);
    if (!found) return n.value;
    const RuleValueDef& r = *found;
    const double top = n.rule == RuleValue::SND ? in.soundMax : r.max;
    // An empty range, such as a soundMax of 0, counts as the bottom and avoids a division by zero.
    // Inputs outside the range are clamped in the next step.
    const double f = top > r.min ? (in.values[std::size_t(n.rule)] - r.min) / (top - r.min) : 0.0;
    return d.min + std::clamp(f, 0.0, 1.0) * (d.max - d.min);
}

bool Effect::followsRules() const
{
    return std::any_of(numbers.begin(), numbers.end(), [](const EffectNumber& n) { return n.rule != RuleValue::None; });
}

// Reads the name first and then key=value parts divided by commas, stopping at the first fault
// with its reason in why. In E=chase,size=5,colors=R.B the size and colours replace the defaults,
// while speed stays at 100.
std::optional<Effect> ParseEffect(std::string_view row, QString* why, const std::array<bool, kRuleValues>& rulesAllowed)
{
    auto refuse = [&](const QString& text) -> std::optional<Effect> {
        if (why) *why = text;
        return std::nullopt;
    };
    if (!IsEffectRow(row)) return refuse(QCoreApplication::translate("Effects", "Efekt začíná „E=“."));
    QStringList parts = QString::fromUtf8(row.substr(2).data(), qsizetype(row.size() - 2)).split(',');
    const QString name = parts.takeFirst();
    const EffectDef* def = EffectDefOf(name.toStdString());
    if (!def) {
        QStringList names;
        for (const EffectDef& d : EffectTable()) names << d.name;
        return refuse(QCoreApplication::translate("Effects", "Neznámý efekt „%1“; efekty jsou %2.").arg(name, names.join(", ")));
    }
    Effect e;
    e.def = def;
    // Filled for the whole table, also for parameters the effect does not list: DrawEffect reads
    // speed, level and intensity whatever the effect is.
    for (int p = 0; p < kEffectParams; ++p) e.numbers[std::size_t(p)].value = EffectParams()[std::size_t(p)].fallback;
    // SkipEmptyParts leaves the list empty for effects without default colours, such as rainbow; a
    // plain split would yield an empty part, and c[0] needs a letter.
    for (const QString& c : QString::fromLatin1(def->colours).split('.', Qt::SkipEmptyParts))
        e.colours.push_back(DefaultPalette()[std::size_t(c[0].unicode() - 'A')]);
    for (const QString& part : parts) {
        const qsizetype eq = part.indexOf('=');
        const QString key = eq < 0 ? part : part.left(eq), text = eq < 0 ? QString() : part.mid(eq + 1);
        int index = -1;
        for (int p = 0; p < kEffectParams; ++p)
            if (key == QLatin1String(EffectParams()[std::size_t(p)].name)) index = p;
        // A parameter that exists but is not in this effect's list is refused too, such as size
        // for solid, so that it is not silently ignored.
        if (index < 0 || std::find(def->params.begin(), def->params.end(), EffectParam(index)) == def->params.end()) {
            QStringList names;
            for (EffectParam q : def->params) names << EffectParams()[std::size_t(q)].name;
            return refuse(QCoreApplication::translate("Effects", "Efekt „%1“ nemá parametr „%2“; má %3.").arg(name, key, names.join(", ")));
        }
        const EffectParamDef& d = EffectParams()[std::size_t(index)];
        if (eq < 0 || text.isEmpty()) return refuse(QCoreApplication::translate("Effects", "Parametr „%1“ efektu „%2“ nemá hodnotu (%1=…).").arg(key, name));
        switch (d.kind) {
        case EffectParamKind::Number: {
            EffectNumber& n = e.numbers[std::size_t(index)];
            // Names of rule values are tried before numbers. One that is known but not allowed
            // where the row runs gets a refusal of its own instead of being called a bad number.
            for (const RuleValueDef& r : RuleValueDefs())
                if (text == QLatin1String(r.name)) n.rule = r.id;
            if (n.rule != RuleValue::None) {
                if (!rulesAllowed[std::size_t(n.rule)])
                    return refuse(QCoreApplication::translate("Effects", "„%1“ tu není: parametr efektu může sledovat jen hodnoty režimu, kde řádek běží.").arg(text));
                break;
            }
            double v = 0;
            if (!parseNumber(text.toStdString(), v) || v < d.min || v > d.max)
                return refuse(QCoreApplication::translate("Effects", "Parametr „%1“ efektu „%2“ je číslo od %3 do %4 nebo hodnota pravidla (BAS, CPU, …), ne „%5“.")
                                  .arg(key, name)
                                  .arg(d.min)
                                  .arg(d.max)
                                  .arg(text));
            n.value = v;
            break;
        }
        case EffectParamKind::Colours: {
            // The colours given replace the defaults instead of joining them.
            e.colours.clear();
            for (const QString& c : text.split('.')) {
                Rgb rgb = 0;
                if (c.size() == 1 && c[0] >= QLatin1Char('A') && c[0] <= QLatin1Char('Z'))
                    rgb = DefaultPalette()[std::size_t(c[0].unicode() - 'A')];
                else if (!ParseRgbText(c.toStdString(), rgb))
                    return refuse(QCoreApplication::translate("Effects", "Barva „%1“ efektu „%2“ není písmeno palety (A až Z) ani #rrggbb.").arg(c, name));
                e.colours.push_back(rgb);
            }
            break;
        }
        case EffectParamKind::Direction:
            if (text != "fwd" && text != "rev") return refuse(QCoreApplication::translate("Effects", "Směr efektu je fwd nebo rev, ne „%1“.").arg(text));
            e.reverse = text == "rev";
            break;
        case EffectParamKind::Segment: {
            // A leading minus makes a third part, so -5-10 is refused by the count. value(1) gives
            // an empty text when there is no second part, and toInt then reports failure.
            const QStringList ends = text.split('-');
            bool a = false, b = false;
            const int from = ends.value(0).toInt(&a), to = ends.value(1).toInt(&b);
            if (ends.size() != 2 || !a || !b || from < 1 || to < from || to > 65536)
                return refuse(QCoreApplication::translate("Effects", "Úsek efektu je od-do, LEDky počítané od 1 (seg=1-75), ne „%1“.").arg(text));
            // Kept as written, counted from 1 and with the end included; DrawEffect turns this
            // into indexes. The length of the strip is not known here, so an end beyond it is
            // accepted.
            e.segFrom = from;
            e.segTo = to;
            break;
        }
        }
    }
    return e;
}

// Draws over what the buffers hold: LEDs outside the segment keep their colours, so the caller
// chooses the background. Buffers too short are grown with dark LEDs, and longer ones are not cut.
void DrawEffect(const Effect& e, double ms, const EffectInputs& in, int leds, std::vector<std::uint8_t>& rgb, std::string& lit)
{
    if (leds < 0) leds = 0;
    if (rgb.size() < 3 * std::size_t(leds)) rgb.resize(3 * std::size_t(leds), 0);
    if (lit.size() < std::size_t(leds)) lit.resize(std::size_t(leds), '0');
    // The segment becomes a half-open range from 0: 11 to 20 on 15 LEDs gives from = 10, to = 15
    // and n = 5. A segment that begins past the end gives n of 0 or less and draws nothing.
    const int from = e.segFrom > 0 ? e.segFrom - 1 : 0;
    const int to = e.segTo > 0 ? std::min(e.segTo, leds) : leds;
    const int n = to - from;
    if (n <= 0 || !e.def) return;
    // Negative time would give negative places, and sparkle and fire turn it into an unsigned
    // slot.
    ms = std::max(ms, 0.0);
    const double speed = e.number(P::Speed, in) / 100.0;
    const double level = e.number(P::Level, in) / 100.0;
    const double intensity = e.number(P::Intensity, in) / 100.0;
    const Rgb first = e.colours.empty() ? 0xffffff : e.colours.front();
    // The frame carries pointers to the buffers, so they are taken here, after the resizing that
    // may move them.
    e.def->draw(EffectFrame{e, in, n, ms, speed, intensity, first, rgb.data(), lit.data(), from, level});
}

}  // namespace blinkora
