#pragma once
// The custom sequence: rows that are either interval rows ("I=250": the first character
// I or i, a separator, then the period in milliseconds) or state rows (everything
// else, the empty row included), played one step per tick down or up the list.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace blinkora {

bool IsIntervalRow(std::string_view row);

// The period an interval row sets: the text from its third character on, a signed
// decimal number. Throws ConvertError for text that is no number and AppError for a
// negative period, which no timer can have.
unsigned IntervalOf(std::string_view row);

enum class TPlayDirection : std::uint8_t { Down = 0, Up = 1 };

struct StepOutcome {
    std::optional<unsigned> period;     // the last period set by the step's interval rows
    std::optional<std::string> format;  // the state to send; none when every row is an interval row
    std::optional<std::string> error;   // the first interval row that could not be read
};

// One step from the row at index, moving it on in the direction of play with wrap-around.
// The step applies the interval rows it meets and sends the first state row after them,
// so an interval row governs the row that follows it. Consecutive interval rows are all
// applied, never sent as a state, and a list of nothing but interval rows sends nothing;
// an interval row that cannot be read keeps the period and is reported. An index that
// names no row (rows deleted during playback) goes on from the first row.
StepOutcome SequenceStep(const std::function<std::string(int)>& row, int count, std::int32_t& index,
                         TPlayDirection direction);

}  // namespace blinkora
