#include "platform/Convert.h"

#include <gtest/gtest.h>

using namespace blinkora;

TEST(Convert, IntegerTextsThatAreAccepted)
{
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"0", 0},          {"42", 42},           {"  7", 7},          {"+5", 5},
        {"-12", -12},      {"$FF", 255},         {"$ff", 255},        {"0x10", 16},
        {"0X1f", 31},      {"-$10", -16},        {"$FFFFFFFF", -1},   {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},              {"\t9", 9},
    };
    for (const auto& c : cases) {
        std::int32_t v = 0;
        EXPECT_TRUE(TryStrToInt(c.text, v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(Convert, IntegerTextsThatAreRefusedWithTheMessage)
{
    for (const char* text : {"", " ", "12 ", "1.5", "abc", "2147483648", "-2147483649", "$", "0x", "$1FFFFFFFF",
                             "--1", "1e3", "$G"}) {
        std::int32_t v = 99;
        EXPECT_FALSE(TryStrToInt(text, v)) << text;
        EXPECT_EQ(v, 99) << text;
        try {
            StrToInt(text);
            ADD_FAILURE() << text;
        } catch (const ConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
    EXPECT_EQ(StrToIntDef("x", 50), 50);
}

TEST(Convert, FloatTextsFollowTheDecimalSeparator)
{
    const struct {
        const char* text;
        char32_t sep;
        bool ok;
        double value;
    } cases[] = {
        {"10", '.', true, 10},      {"2.5", '.', true, 2.5},   {"2,5", ',', true, 2.5},  {"2,5", '.', false, 0},
        {"2.5", ',', false, 0},     {" -3.25 ", '.', true, -3.25}, {"1e3", '.', true, 1000}, {".5", '.', true, 0.5},
        {"5.", '.', true, 5},       {"", '.', false, 0},       {"1e", '.', false, 0},    {"abc", '.', false, 0},
        {"1 000", '.', false, 0},
    };
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_EQ(TryStrToFloat(c.text, v, c.sep), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    try {
        StrToFloat("x1", '.');
        ADD_FAILURE();
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'x1' is not a valid floating point value");
    }
}
