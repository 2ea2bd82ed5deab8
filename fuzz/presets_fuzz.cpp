// The presets file and preset rows: any text gives the presets it holds whole and leaves
// the rest out, each of them as the program could have written it (a name it can have, a
// brightness in range), and it reads back the same; any row is a preset row or refused with
// a reason.
#include <string>

#include "FuzzCheck.h"
#include "engine/settings/Presets.h"

using namespace blinkora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList problems;
    const auto presets = ReadPresets(text, &problems);
    for (const Preset& p : presets) {
        FUZZ_CHECK(PresetNameProblem(p.name).isEmpty());
        FUZZ_CHECK(p.brightness >= 0 && p.brightness <= 100);
        FUZZ_CHECK(p.state.isEmpty() != p.mode.isEmpty());
        for (const auto& [letter, rgb] : p.palette) FUZZ_CHECK(letter >= 'A' && letter <= 'Z' && rgb <= 0xffffff);
    }
    FUZZ_CHECK(ReadPresets(PresetsText(presets), nullptr) == presets);
    const std::string row = "P=" + text.toStdString();
    QString why;
    const auto parsed = ParsePresetRow(row, &why);
    FUZZ_CHECK(parsed.has_value() == why.isEmpty());
    if (parsed) FUZZ_CHECK(parsed->hold >= 0 && parsed->hold <= 3600000 && parsed->fade >= 0 && parsed->fade <= 60000);
    (void)PaletteLettersOf(text, {text});
    return 0;
}
