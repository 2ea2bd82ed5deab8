#include "../../plugins/gpio/GpioLeds.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>

namespace {
std::vector<std::string> calls;
bool openFails = false;
int handle = 1;

std::string join(const std::vector<unsigned>& v)
{
    std::string s;
    for (unsigned x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
    return s;
}

const GpioOps kFake{
    [](const char* chip) -> void* {
        calls.push_back(std::string("open ") + chip);
        if (openFails) errno = EACCES;
        return openFails ? nullptr : &handle;
    },
    [](void*, const std::vector<unsigned>& offsets, bool activeLow) {
        calls.push_back("request " + join(offsets) + (activeLow ? " low" : " high"));
        return true;
    },
    [](void*, const std::vector<int>& values) {
        std::string s = "set ";
        for (int v : values) s += char('0' + v);
        calls.push_back(s);
        return true;
    },
    [](void*) { calls.push_back("release"); },
};
}  // namespace

TEST(GpioLeds, LinesAreRequestedOnceSetTogetherAndReleased)
{
    calls.clear();
    openFails = false;
    {
        GpioLeds leds("gpiochip0", {17, 27, 22}, true, kFake);
        EXPECT_TRUE(leds.Write("101"));
        EXPECT_TRUE(leds.Write("01"));  // past the end: dark
        EXPECT_TRUE(leds.Write("1111"));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"open gpiochip0", "request 17,27,22 low", "set 101", "set 010",
                                               "set 111", "release"}));
    EXPECT_EQ(LineValues("1x?1", 5), (std::vector<int>{1, 0, 0, 1, 0}));
}

TEST(GpioLeds, AChipThatCannotBeOpenedIsReportedAndNotTriedAgain)
{
    calls.clear();
    openFails = true;
    GpioLeds leds("gpiochip9", {4}, false, kFake);
    EXPECT_FALSE(leds.Write("1"));
    EXPECT_NE(leds.why().find("skupina gpio"), std::string::npos);
    EXPECT_FALSE(leds.Write("1"));
    EXPECT_EQ(calls, std::vector<std::string>{"open gpiochip9"});
    GpioLeds none("gpiochip0", {}, false, kFake);  // no lines set: nothing to do
    EXPECT_FALSE(none.Write("1"));
    EXPECT_TRUE(none.why().empty());
}
