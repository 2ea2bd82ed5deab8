// Condition memos as a user types them or a scheme file brings them: every line through
// the three evaluators, and the CPU/RAM memo rewriting.
#include <fuzzer/FuzzedDataProvider.h>

#include <QString>

#include "FuzzCheck.h"
#include "engine/modes/ConditionRules.h"
#include "engine/modes/CpuRam.h"
#include "platform/Convert.h"

using namespace blinkora;

namespace {

// A format a line sends is the line's own first word.
void checkFormat(std::optional<std::string_view> format, const std::string& line)
{
    if (!format) return;
    FUZZ_CHECK(format->data() == line.data() || format->empty());
    FUZZ_CHECK(format->size() <= line.size());
    FUZZ_CHECK(format->find(' ') == std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const auto key = in.ConsumeIntegral<std::int32_t>();
    const auto cpu = in.ConsumeIntegralInRange<std::int32_t>(-1, 101);
    const auto ram = in.ConsumeIntegralInRange<std::int32_t>(-1, 101);
    const double level = in.ConsumeFloatingPoint<double>();
    const auto meterMax = in.ConsumeIntegral<std::int32_t>();
    const char32_t separators[] = {U'.', U',', U'\u066B'};
    const char32_t sep = separators[in.ConsumeIntegralInRange<int>(0, 2)];
    const std::string memo = in.ConsumeRemainingBytesAsString();

    for (const std::string& line : MemoLines(memo)) {
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
        try {
            checkFormat(MatchKeyLine(line, key), line);
        } catch (const AppError&) {
        }
        try {
            checkFormat(MatchCpuRamLine(line, cpu, ram), line);
        } catch (const AppError&) {
        }
        try {
            checkFormat(MatchSoundLine(line, level, meterMax, sep), line);
        } catch (const AppError&) {
        }
    }

    // "CPU > RAM" rewrites the memo; the text without a match comes back unchanged.
    const QString text = QString::fromUtf8(memo);
    const QString swapped = ReplaceInText(text, "CPU", "RAM", true, true);
    if (!text.contains("CPU", Qt::CaseInsensitive)) FUZZ_CHECK(swapped == text);
    FUZZ_CHECK(!swapped.contains("CPU", Qt::CaseInsensitive) || text.contains("CPU", Qt::CaseInsensitive));
    const QString once = ReplaceInText(text, "RAM", "CPU", false, false);
    FUZZ_CHECK(once.size() == text.size());
    return 0;
}
