#include "engine/modes/Sequence.h"

#include <gtest/gtest.h>

#include <vector>

using namespace blinkora;

namespace {

struct Step {
    std::optional<unsigned> period;
    std::optional<std::string> format;
    std::int32_t indexAfter;
};

// Plays steps from index 0 and returns what each one did.
std::vector<Step> play(const std::vector<std::string>& rows, TPlayDirection direction, int steps,
                       std::int32_t index = 0)
{
    std::vector<Step> out;
    for (int i = 0; i < steps; ++i) {
        const auto r = SequenceStep([&](int k) { return rows.at(std::size_t(k)); }, int(rows.size()), index, direction);
        out.push_back({r.period, r.format, index});
    }
    return out;
}

std::vector<std::string> formats(const std::vector<Step>& steps)
{
    std::vector<std::string> out;
    for (const auto& s : steps) out.push_back(s.format.value_or("<none>"));
    return out;
}

const std::vector<std::string> kInitial = {"I=250", "00000000", "11111111"};
using V = std::vector<std::string>;

}  // namespace

TEST(Sequence, PlaysTheInitialRowsDownAndUp)
{
    const auto down = play(kInitial, TPlayDirection::Down, 4);
    EXPECT_EQ(formats(down), (V{"00000000", "11111111", "00000000", "11111111"}));
    EXPECT_EQ(down[0].period, 250u);
    EXPECT_FALSE(down[1].period);
    EXPECT_EQ(down[2].period, 250u);

    const auto up = play(kInitial, TPlayDirection::Up, 4);
    EXPECT_EQ(formats(up), (V{"11111111", "00000000", "11111111", "00000000"}));
    EXPECT_EQ(up[0].period, 250u);
    EXPECT_EQ(up[0].indexAfter, 1);
    EXPECT_EQ(up[2].period, 250u);
}

TEST(Sequence, RowsAtTheEdgesOfTheList)
{
    EXPECT_EQ(formats(play({"1010"}, TPlayDirection::Down, 3)), (V{"1010", "1010", "1010"}));
    // An interval row last, playing down, governs the first row; first, playing up, the last.
    const auto last = play({"1", "0", "I=40"}, TPlayDirection::Down, 1, 2);
    EXPECT_EQ(last[0].period, 40u);
    EXPECT_EQ(last[0].format, "1");
    const auto first = play({"I=40", "1", "0"}, TPlayDirection::Up, 1);
    EXPECT_EQ(first[0].period, 40u);
    EXPECT_EQ(first[0].format, "0");
    // Rows deleted during playback: an index past the end goes on from the first row.
    EXPECT_EQ(formats(play({"1", "0"}, TPlayDirection::Down, 1, 5)), V{"1"});
    EXPECT_TRUE(play({}, TPlayDirection::Down, 1)[0] .format == std::nullopt);
}

TEST(Sequence, IntervalRows)
{
    const struct {
        const char* row;
        std::optional<unsigned> period;
        const char* error;
    } cases[] = {
        {"I=250", 250u, nullptr},
        {"i=30", 30u, nullptr},
        {"I:7", 7u, nullptr},  // the separator is never examined
        {"I100", 0u, nullptr},  // digits right after I lose the first one to the separator
        {"I=0", 0u, nullptr},
        {"I= 12", 12u, nullptr},
        {"I=abc", std::nullopt, "'abc' is not a valid integer value"},
        {"I=", std::nullopt, "'' is not a valid integer value"},
        {"I=5 ", std::nullopt, "'5 ' is not a valid integer value"},
        {"I=-5", std::nullopt, "Záporný interval '-5' nelze použít"},
    };
    for (const auto& c : cases) {
        std::int32_t index = 0;
        const std::vector<std::string> rows = {c.row, "1"};
        const auto r = SequenceStep([&](int k) { return rows[std::size_t(k)]; }, 2, index, TPlayDirection::Down);
        EXPECT_EQ(r.period, c.period) << c.row;
        EXPECT_EQ(r.format, "1") << c.row;  // a bad interval row is passed over, never stuck on
        EXPECT_EQ(r.error, c.error ? std::optional<std::string>(c.error) : std::nullopt) << c.row;
        EXPECT_EQ(index, 0) << c.row;
    }
    EXPECT_FALSE(IsIntervalRow(""));
    EXPECT_FALSE(IsIntervalRow("1I"));
}

TEST(Sequence, ConsecutiveIntervalRowsAreAllAppliedAndNeverSent)
{
    const auto steps = play({"I=10", "I=20", "1", "0"}, TPlayDirection::Down, 2);
    EXPECT_EQ(steps[0].period, 20u);
    EXPECT_EQ(formats(steps), (V{"1", "0"}));
    // Nothing but interval rows: each step applies them and sends nothing.
    const auto only = play({"I=10", "I=30"}, TPlayDirection::Down, 2);
    EXPECT_EQ(only[0].period, 30u);
    EXPECT_EQ(formats(only), (V{"<none>", "<none>"}));
    EXPECT_EQ(only[1].indexAfter, 0);
    // An empty row is a format row.
    EXPECT_EQ(formats(play({"I=10", ""}, TPlayDirection::Down, 1)), V{""});
}
