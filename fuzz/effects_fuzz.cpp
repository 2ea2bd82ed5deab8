// Effect rows: any text is an effect the table knows or refused with a reason, and every
// effect draws a frame of the LEDs asked for at any time, LEDs outside its segment untouched.
#include <cmath>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "engine/effects/Effects.h"

using namespace blinkora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) return 0;
    // The first bytes choose the time and the strip; the rest is the row.
    const double ms = double(data[0] | (data[1] << 8)) * 37.0;
    const int leds = data[2] % 200;
    const std::string row("E=" + std::string(reinterpret_cast<const char*>(data + 3), size - 3));
    QString why;
    const auto effect = ParseEffect(row, &why, AllRuleValues());
    FUZZ_CHECK(effect.has_value() == why.isEmpty());
    if (!effect) return 0;
    FUZZ_CHECK(effect->def != nullptr);
    EffectInputs in;
    for (int v = 0; v < kRuleValues; ++v) in.values[std::size_t(v)] = double(data[(3 + v) % size]);
    std::vector<std::uint8_t> rgb(3 * std::size_t(leds), 7);
    std::string lit(std::size_t(leds), 'x');
    DrawEffect(*effect, ms, in, leds, rgb, lit);
    FUZZ_CHECK(rgb.size() == 3 * std::size_t(leds) && lit.size() == std::size_t(leds));
    const int from = effect->segFrom > 0 ? effect->segFrom - 1 : 0, to = effect->segTo > 0 ? std::min(effect->segTo, leds) : leds;
    for (int k = 0; k < leds; ++k) {
        const bool inside = k >= from && k < to;
        if (!inside) FUZZ_CHECK(lit[std::size_t(k)] == 'x' && rgb[3 * std::size_t(k)] == 7);
        if (inside) {
            FUZZ_CHECK(lit[std::size_t(k)] == '0' || lit[std::size_t(k)] == '1');
            const bool dark = !rgb[3 * std::size_t(k)] && !rgb[3 * std::size_t(k) + 1] && !rgb[3 * std::size_t(k) + 2];
            FUZZ_CHECK((lit[std::size_t(k)] == '1') == !dark);
        }
    }
    for (int p = 0; p < kEffectParams; ++p) {
        const EffectParamDef& d = EffectParams()[std::size_t(p)];
        if (d.kind != EffectParamKind::Number) continue;
        const double v = effect->number(EffectParam(p), in);
        FUZZ_CHECK(std::isfinite(v) && v >= d.min && v <= d.max);
    }
    return 0;
}
