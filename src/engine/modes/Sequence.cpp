/*
 * Plays a list of text rows step by step: SequenceStep collects the periods of interval rows until
 * it meets a state row to hand back.
 */
#include "engine/modes/Sequence.h"

#include "platform/Convert.h"

namespace blinkora {

bool IsIntervalRow(std::string_view row) { return !row.empty() && (row[0] == 'I' || row[0] == 'i'); }

unsigned IntervalOf(std::string_view row)
{
    // The length check matters because substr(2) throws on a row shorter than two characters;
    // "I=250" gives "250".
    const std::string_view text = row.size() > 2 ? row.substr(2) : std::string_view();
    return StrToInterval(text);
}

StepOutcome SequenceStep(const std::function<std::string(int)>& row, int count, std::int32_t& index,
                         TPlayDirection direction)
{
    StepOutcome out;
    if (count <= 0) return out;
    if (index < 0 || index >= count) index = 0;
    auto advance = [&] {
        if (direction == TPlayDirection::Down)
            index = index + 1 == count ? 0 : index + 1;
        else
            index = index == 0 ? count - 1 : index - 1;
    };
    for (int seen = 0; seen < count; ++seen) {
        std::string text = row(index);
        // Moving on before the row is examined leaves index at the next step's row on return.
        advance();
        if (!IsIntervalRow(text)) {
            out.format = std::move(text);
            return out;
        }
        try {
            out.period = IntervalOf(text);
        } catch (const AppError& e) {
            if (!out.error) out.error = e.what();
        }
    }
    return out;
}

}  // namespace blinkora
