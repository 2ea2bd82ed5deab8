#pragma once
// LED states (the "format" of SendFormat, CurrentFormat and OffFormat): one character per
// LED, first LED first; '1' is lit, any other character dark. In a state handed to
// SendFormat, '?' keeps the LED as it is.
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace blinkora {

// The most LEDs a state may have: far above any real strip (a universe holds 512, a large
// installation a few thousand), so that a state of megabytes from a script cannot reach
// the plug-in and every follower. A longer state is refused.
inline constexpr std::size_t kMaxLeds = 65536;

// Resolves the '?' marks of state against the state last sent, writing the result to
// out (which may be current itself). A '?' past the end of current has no state to
// keep: it becomes '0', dark, as the program writes dark LEDs.
void MergeState(std::string_view state, std::string_view current, std::string& out);

// A state as the user typed it (UTF-8, as every text of the program) made one byte per
// character, so that each character is one LED: ASCII stays as it is, other characters
// become their byte in Windows-1250, the code page of the Czech Windows program that the
// stored states and plug-ins come from, and a character that code page lacks becomes
// '0', dark. Bytes that are no UTF-8 are already one per LED and pass unchanged.
std::string StateBytes(std::string_view typed);
// Whether text is ASCII only, and so already a state of bytes.
bool IsAsciiText(std::string_view text);
// The text of a state of bytes, for showing and editing it.
QString StateText(std::string_view bytes);

// Twenty "0" cut to the first count characters (count below 0 gives an empty state);
// the state at program start.
std::string InitialState(int count);

}  // namespace blinkora
