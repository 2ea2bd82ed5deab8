#include "engine/output/LedState.h"

#include <gtest/gtest.h>

using namespace blinkora;

TEST(Format, KeepMarksTakeThePreviousState)
{
    const struct {
        const char* current;
        const char* sent;
        const char* result;
    } cases[] = {
        {"11111111", "????0000", "11110000"},
        {"11111000", "???00???", "11100000"},
        {"11111111", "1", "1"},
        {"10", "????", "1000"},  // no previous state past the end: dark
        {"", "??", "00"},
        {"1111", "", ""},
        {"00000000", "101010101010", "101010101010"},
        {"1x1", "???", "1x1"},  // any character is kept as it was
    };
    for (const auto& c : cases) {
        std::string out = "garbage";
        MergeState(c.sent, c.current, out);
        EXPECT_EQ(out, c.result) << c.current << " + " << c.sent;
        // Merging into the stored state itself, as SendFormat does.
        std::string current = c.current;
        MergeState(c.sent, current, current);
        EXPECT_EQ(current, c.result);
    }
}

TEST(Format, InitialStateFollowsTheLedCount)
{
    EXPECT_EQ(InitialState(8), "00000000");
    EXPECT_EQ(InitialState(0), "");
    EXPECT_EQ(InitialState(-3), "");
    EXPECT_EQ(InitialState(20), std::string(20, '0'));
    EXPECT_EQ(InitialState(35), std::string(20, '0'));
}
