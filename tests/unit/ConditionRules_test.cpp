#include "engine/modes/ConditionRules.h"

#include <gtest/gtest.h>

#include "platform/Convert.h"

using namespace blinkora;

namespace {

using V = std::vector<std::string>;
const std::vector<std::string>& kKeyLines = DefaultKeyLines();
const std::vector<std::string>& kCpuLines = DefaultCpuLines();

template <class Eval>
std::vector<std::string> pass(const std::vector<std::string>& lines, Eval eval)
{
    std::vector<std::string> sent;
    for (const auto& line : lines)
        if (auto f = eval(line)) sent.emplace_back(*f);
    return sent;
}


std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const AppError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(ConditionRules, TheMemosComeWithTheirLines)
{
    EXPECT_EQ(kKeyLines, (V{"10000000 KEY < 5;", "", "01000000 KEY > 64;KEY < 91;", "00100000 KEY > 95;KEY < 106;",
                            "00010000 KEY > 111;KEY < 124;", "", "00001000 KEY = 13;", "00001000 KEY = 27;",
                            "00001000 KEY = 32;", "", "00000100 KEY > 159;KEY < 166;", "",
                            "00000100 KEY > 91;KEY < 94;", "00000100 KEY > 7;KEY < 10;", "00000100 KEY = 20;", "",
                            "00000010 KEY > 36;KEY < 41;"}));
    EXPECT_EQ(kCpuLines, (V{"00000000 CPU = 0;", "10000000 CPU > 0;CPU < 12;", "11000000 CPU > 12;CPU < 24;",
                            "11100000 CPU > 24;CPU < 36;", "11110000 CPU > 36;CPU < 48;",
                            "11111000 CPU > 48;CPU < 60;", "11111100 CPU > 60;CPU < 72;",
                            "11111110 CPU > 72;CPU < 94;", "11111111 CPU > 94;"}));
}

TEST(ConditionRules, TheDefaultKeyLines)
{
    const struct {
        int code;
        V sent;
    } cases[] = {{65, {"01000000"}}, {13, {"00001000"}}, {1, {"10000000"}},  {2, {"10000000"}},
                 {4, {"10000000"}},  {16, {}},           {160, {"00000100"}}, {27, {"00001000"}},
                 {97, {"00100000"}}, {112, {"00010000"}}, {37, {"00000010"}}, {92, {"00000100"}},
                 {5, {}},            {91, {}},           {255, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(pass(kKeyLines, [&](const std::string& l) { return MatchKeyLine(l, c.code); }), c.sent) << c.code;
}

TEST(ConditionRules, TheDefaultCpuLines)
{
    const struct {
        int cpu;
        V sent;
    } cases[] = {{30, {"11100000"}}, {0, {"00000000"}}, {100, {"11111111"}}, {1, {"10000000"}},
                 {12, {}},           {24, {}},           {94, {}},           {95, {"11111111"}}};
    for (const auto& c : cases)
        EXPECT_EQ(pass(kCpuLines, [&](const std::string& l) { return MatchCpuRamLine(l, c.cpu, 50); }), c.sent)
            << c.cpu;
}

TEST(ConditionRules, LinesThatHold)
{
    const struct {
        const char* line;
        int key;
        std::optional<std::string> sent;
    } cases[] = {
        {"11111111 ", 0, "11111111"},           // no condition: holds always
        {"11111111 KEY > 10", 0, "11111111"},   // no closing ';': never tested
        {"11111111", 0, ""},                    // no blank: empty format, no condition
        {"", 0, std::nullopt},                  // an empty line sends nothing
        {"1 KEY >= 65;KEY <= 90;", 65, "1"},
        {"1 KEY >= 65;KEY <= 90;", 91, std::nullopt},
        {"1 KEY <> 5;", 5, std::nullopt},
        {"1 KEY <> 5;", 6, "1"},
        {"1 XYZ > 64;", 65, "1"},               // the name is not read for KEY
        {"1 KEY > $41;", 66, "1"},
        {"1 KEY > 0x41;", 65, std::nullopt},
        {"1 KEY = 65;tail without semicolon", 65, "1"},
        {"??1 KEY = 1;", 1, "??1"},
    };
    for (const auto& c : cases) {
        const auto r = MatchKeyLine(c.line, c.key);
        EXPECT_EQ(r ? std::optional<std::string>(std::string(*r)) : std::nullopt, c.sent) << c.line;
    }
    EXPECT_TRUE(MatchCpuRamLine("1 RAM > 40;", 0, 41).has_value());
    EXPECT_FALSE(MatchCpuRamLine("1 RAM > 40;", 90, 40).has_value());
    // CPU is the first processor; VSE the mean of all, MAX the busiest.
    EXPECT_FALSE(MatchCpuRamLine("1 CPU > 50;", 6, 0, 20, 100).has_value());
    EXPECT_TRUE(MatchCpuRamLine("1 MAX > 50;", 6, 0, 20, 100).has_value());
    EXPECT_TRUE(MatchCpuRamLine("1 VSE > 10;VSE < 30;", 6, 0, 20, 100).has_value());
    EXPECT_FALSE(MatchCpuRamLine("1 VSE > 20;", 6, 0, 20, 100).has_value());
}

TEST(ConditionRules, LinesThatCannotBeUnderstood)
{
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"1 KEY  > 5;", "'> 5' is not a valid integer value"},         // two blanks after the name
        {"1 KEY > 5; KEY < 9;", "'< 9' is not a valid integer value"},  // a blank after ';'
        {"1 KEY > 5;;", "'' is not a valid integer value"},            // an empty condition
        {"1  KEY > 5;", "'> 5' is not a valid integer value"},  // two blanks after the format
        {" 1 KEY > 5;", "'> 5' is not a valid integer value"},  // the format becomes the condition's head
        {"1 KEY > 5 ;", "'5 ' is not a valid integer value"},
        {"1 KEY > 10,5;", "'10,5' is not a valid integer value"},
        {"1 KEY > x;KEY < 3;", "'x' is not a valid integer value"},
        {"1 KEY < 3;KEY > x;", "'x' is not a valid integer value"},  // tested although the first failed
        {"1 KEY>64;", "Neznámý operátor '' v podmínce (platí > < <> = >= <=)"},
        {"1 KEY => 64;", "Neznámý operátor '=>' v podmínce (platí > < <> = >= <=)"},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf([&] { MatchKeyLine(c.line, 7); }), c.error) << c.line;
    EXPECT_EQ(errorOf([] { MatchCpuRamLine("1 cpu > 5;", 50, 50); }),
              "Neznámá veličina 'cpu' v podmínce (platí CPU, VSE, MAX nebo RAM)");
    EXPECT_EQ(errorOf([] { MatchCpuRamLine("1 CPU  > 5;", 50, 50); }), "'> 5' is not a valid integer value");
}

TEST(ConditionRules, SoundLinesComparePercentOfTheMeter)
{
    const struct {
        const char* line;
        double level;
        int max;
        char32_t sep;
        bool holds;
    } cases[] = {
        {"11111111 SND > 10;", 1001, 10000, '.', true},
        {"11111111 SND > 10;", 1000, 10000, '.', false},
        {"00011000 SND > 10;SND < 20;", 1500, 10000, '.', true},
        {"00011000 SND > 10;SND < 20;", 2000, 10000, '.', false},
        {"1 SND > 10,5;", 1051, 10000, ',', true},
        {"1 SND > 10,5;", 1049, 10000, ',', false},
        {"1 SND > 10.5 ;", 1051, 10000, '.', true},  // a trailing blank is allowed here
        {"1 SND >= 1e1;", 1000, 10000, '.', true},
        {"1 SND > 50;", 60, 100, '.', true},
        {"1 SND > 0;", 5000, 0, '.', false},  // no range: the level counts as 0 %
        {"1 SND = 0;", 5000, 0, '.', true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchSoundLine(c.line, c.level, c.max, c.sep).has_value(), c.holds) << c.line << " " << c.level;
    // Either separator, whatever the locale's; the text as it was written in the error.
    for (char32_t sep : {U'.', U','}) {
        EXPECT_TRUE(MatchSoundLine("1 BAS >= 6.7;", 0, 10000, SoundValues{6.7, 0, 0, 0, 0}, sep).has_value());
        EXPECT_TRUE(MatchSoundLine("1 BAS >= 6,7;", 0, 10000, SoundValues{6.7, 0, 0, 0, 0}, sep).has_value());
        EXPECT_FALSE(MatchSoundLine("1 BAS >= 6,7;", 0, 10000, SoundValues{6.6, 0, 0, 0, 0}, sep).has_value());
    }
    EXPECT_EQ(errorOf([] { MatchSoundLine("1 SND > 10,5.1;", 0, 10000, '.'); }),
              "'10,5.1' is not a valid floating point value");
}

TEST(ConditionRules, MemoTextBecomesLines)
{
    EXPECT_EQ(MemoLines(""), V{});
    EXPECT_EQ(MemoLines("a\nb"), (V{"a", "b"}));
    EXPECT_EQ(MemoLines("a\r\n\r\nb\n"), (V{"a", "", "b"}));
    EXPECT_EQ(MemoLines("\n"), V{""});
}

// The lines of any mode's values: each name compared as a whole number, a name of none of
// them refused with those there are.
TEST(ConditionRules, AnyModesValuesByName)
{
    const std::vector<std::pair<std::string_view, std::int32_t>> values = {{"SEC", 30}, {"MIN", 5}};
    EXPECT_EQ(MatchValuesLine("11 SEC > 10;MIN = 5;", values), std::optional<std::string_view>("11"));
    EXPECT_EQ(MatchValuesLine("11 SEC > 40;", values), std::nullopt);
    try {
        (void)MatchValuesLine("11 HOD > 1;", values);
        ADD_FAILURE() << "taken";
    } catch (const AppError& e) {
        EXPECT_STREQ(e.what(), "Neznámá veličina 'HOD' v podmínce (platí SEC nebo MIN)");
    }
}
