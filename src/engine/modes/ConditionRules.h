#pragma once
// Condition lines: a state, one blank, then conditions "VAR OP VALUE;" each closed by a
// semicolon. A line holds when all its conditions hold, and then sends its state. The
// keyboard mode compares KEY (a key code), the CPU and RAM mode CPU and RAM (percent),
// the music mode SND (percent of the level meter's range).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace blinkora {

// Each returns the line's state when the line holds, nothing when it does not (an
// empty line never holds). A value that does not convert throws ConvertError with the
// conversion's message; an operator that is none of > < <> = >= <=, and in CPU/RAM lines
// a name that is neither CPU nor RAM, throw AppError: such a line cannot be understood,
// and like a bad value it ends the evaluation pass.
std::optional<std::string_view> MatchKeyLine(std::string_view line, std::int32_t keyCode);
std::optional<std::string_view> MatchCpuRamLine(std::string_view line, std::int32_t cpuLoad, std::int32_t ramLoad);
// The same with the whole machine's load too: VSE, the mean over every processor, and MAX,
// the busiest one (CPU stays the first processor, as stored lines mean it).
std::optional<std::string_view> MatchCpuRamLine(std::string_view line, std::int32_t cpuLoad, std::int32_t ramLoad,
                                                   std::int32_t allLoad, std::int32_t maxLoad);
// level against meterMax: the conditions compare 100 × level ÷ meterMax. A meter whose
// maximum is 0 has no range, and its level counts as 0 %.
std::optional<std::string_view> MatchSoundLine(std::string_view line, double level, std::int32_t meterMax,
                                                  char32_t decimalSeparator = 0);

// The values the SND lines compare beside SND, by the three letters that begin a
// condition: BAS the bass, STR the middle, VYS the treble (percent), TEP 1 on the first
// music tick after a beat, BPM the tempo (0 while unknown). Any other name is SND.
struct SoundValues {
    double bass = 0;
    double middle = 0;
    double treble = 0;
    int beat = 0;
    double bpm = 0;
};
std::optional<std::string_view> MatchSoundLine(std::string_view line, double level, std::int32_t meterMax,
                                                  const SoundValues& values, char32_t decimalSeparator = 0);

// A line of a mode whose conditions compare values by name (the three letters that begin a
// condition) as whole numbers, each from values: what a new mode's lines take with no
// matcher of their own. A name of none of them throws, naming those there are.
std::optional<std::string_view> MatchValuesLine(std::string_view line, const std::vector<std::pair<std::string_view, std::int32_t>>& values);

// The memos' lines as the program comes: the keyboard's KEY lines and the CPU/RAM lines.
const std::vector<std::string>& DefaultKeyLines();
const std::vector<std::string>& DefaultCpuLines();

// The lines of a memo's text, as the evaluators take them.
std::vector<std::string> MemoLines(std::string_view text);

}  // namespace blinkora
