// Sequence rows from the list, a scheme file or the quick editor, played in both
// directions from any index, and each format merged with the state last sent.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "engine/modes/ConditionRules.h"
#include "engine/modes/Sequence.h"
#include "engine/output/LedState.h"
#include "platform/Convert.h"

using namespace blinkora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    std::int32_t index = in.ConsumeIntegral<std::int32_t>();
    const int steps = in.ConsumeIntegralInRange<int>(1, 64);
    const auto direction = in.ConsumeBool() ? TPlayDirection::Up : TPlayDirection::Down;
    std::string current = InitialState(in.ConsumeIntegralInRange<int>(-2, 40));
    const std::vector<std::string> rows = MemoLines(in.ConsumeRemainingBytesAsString());
    const int count = int(rows.size());

    bool anyFormat = false;
    for (const auto& r : rows) anyFormat = anyFormat || !IsIntervalRow(r);

    for (int s = 0; s < steps; ++s) {
        const StepOutcome out = SequenceStep([&](int i) { return rows.at(std::size_t(i)); }, count, index, direction);
        if (count > 0) FUZZ_CHECK(index >= 0 && index < count);
        FUZZ_CHECK(out.format.has_value() == anyFormat);
        if (out.error) FUZZ_CHECK(!out.error->empty());
        if (!out.format) continue;
        FUZZ_CHECK(!IsIntervalRow(*out.format));

        std::string merged;
        MergeState(*out.format, current, merged);
        FUZZ_CHECK(merged.size() == out.format->size());
        for (std::size_t i = 0; i < merged.size(); ++i) {
            const char f = (*out.format)[i];
            FUZZ_CHECK(f == '?' ? merged[i] == (i < current.size() ? current[i] : '0') : merged[i] == f);
        }
        // Merging into the state itself gives the same result.
        std::string inPlace = current;
        MergeState(*out.format, inPlace, inPlace);
        FUZZ_CHECK(inPlace == merged);
        current = merged;
    }

    for (const auto& r : rows) {
        if (!IsIntervalRow(r)) continue;
        try {
            const unsigned period = IntervalOf(r);
            FUZZ_CHECK(period <= 0x7FFFFFFFu);
        } catch (const AppError&) {
        }
    }
    return 0;
}
