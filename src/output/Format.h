#pragma once
// LED states ("formats"): one character per LED, first LED first; '1' is lit, any
// other character dark. In a format handed to SendFormat, '?' keeps the LED's state.
#include <string>
#include <string_view>

namespace blinkora {

// Resolves the '?' marks of format against the state last sent, writing the result to
// out (which may be current itself). A '?' past the end of current has no state to
// keep: it becomes '0', dark, as the program writes dark LEDs.
void MergeFormat(std::string_view format, std::string_view current, std::string& out);

// Twenty "0" cut to the first count characters (count below 0 gives an empty state);
// the state at program start.
std::string InitialFormat(int count);

}  // namespace blinkora
