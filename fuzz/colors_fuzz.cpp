// Colour texts of the colour list and the stored background colour.
#include <string>

#include "FuzzCheck.h"
#include "engine/ColorText.h"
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
    if (size >= 4) {
        TColor raw;
        __builtin_memcpy(&raw, data, 4);
        FUZZ_CHECK(TryTextToColor(ColorToText(raw)) == raw);
    }
    return 0;
}
