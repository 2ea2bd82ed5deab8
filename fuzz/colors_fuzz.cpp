// Colour texts of the colour list and the stored background colour, and the same bytes as
// an LED state: its colours and what a plug-in of four functions gets.
#include <string>

#include "FuzzCheck.h"
#include "engine/output/ColorText.h"
#include "engine/output/LedColours.h"
#include "platform/Convert.h"

using namespace blinkora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto color = TryTextToColor(text);
    try {
        const TColor value = TextToColor(text);
        FUZZ_CHECK(color && value == *color);
    } catch (const ConvertError&) {
        FUZZ_CHECK(!color);
    }
    if (color) {
        // A colour's text names the same colour again.
        const std::string back = ColorToText(*color);
        FUZZ_CHECK(TryTextToColor(back) == color);
    }
    // The same bytes as a state: three bytes a LED, black for every dark one, and the state
    // a plug-in of four functions gets: one '0' or '1' a LED, '1' exactly where lit.
    {
        static LedColours colours;
        static const QStringList list = {"clRed", "", "$00FF8000", "clBtnFace", "nonsense", "clNone"};
        std::vector<std::uint8_t> rgb;
        colours.setLitNeverDark(size & 1);
        colours.Resolve(text, list, RGBColor(1, 2, 3), rgb);
        FUZZ_CHECK(rgb.size() == 3 * size);
        std::string plain;
        PlainState(text, plain);
        FUZZ_CHECK(plain.size() == size);
        for (std::size_t k = 0; k < size; ++k) {
            FUZZ_CHECK(plain[k] == (IsLitLed(text[k]) ? '1' : '0'));
            if (!IsLitLed(text[k])) FUZZ_CHECK(rgb[3 * k] == 0 && rgb[3 * k + 1] == 0 && rgb[3 * k + 2] == 0);
        }
        FUZZ_CHECK(IsPlainState(plain));
        FUZZ_CHECK(IsPlainState(text) == (plain == text));
    }
    if (size >= 4) {
        TColor raw;
        __builtin_memcpy(&raw, data, 4);
        FUZZ_CHECK(TryTextToColor(ColorToText(raw)) == raw);
    }
    return 0;
}
