#include "../../plugins/parport/ParPort.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
std::vector<std::string> calls;
int openErrno = 0;
bool claimFails = false;

const PortOps kFake{
    [](const char* path) {
        calls.push_back(std::string("open ") + path);
        if (openErrno) {
            errno = openErrno;
            return -1;
        }
        return 7;
    },
    [](int fd) {
        calls.push_back("claim " + std::to_string(fd));
        if (claimFails) errno = EBUSY;
        return claimFails ? -1 : 0;
    },
    [](int, std::uint8_t data) {
        calls.push_back("write " + std::to_string(data));
        return 0;
    },
    [](int) { calls.push_back("release"); },
    [](int) { calls.push_back("close"); },
};

void reset()
{
    calls.clear();
    openErrno = 0;
    claimFails = false;
}
}  // namespace

TEST(ParPort, FormatsBecomeTheDataByte)
{
    EXPECT_EQ(DataByte(""), 0);
    EXPECT_EQ(DataByte("1"), 1);
    EXPECT_EQ(DataByte("10000001"), 0x81);
    EXPECT_EQ(DataByte("01?x1"), 0x12);
    EXPECT_EQ(DataByte("111111111111"), 0xFF);  // past 8 ignored
}

TEST(ParPort, ClaimsOnceWritesEachStateAndReleasesAtTheEnd)
{
    reset();
    {
        ParPort port("/dev/parport0", kFake);
        EXPECT_TRUE(port.Write("1"));
        EXPECT_TRUE(port.Write("01"));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"open /dev/parport0", "claim 7", "write 1", "write 2", "release",
                                               "close"}));
}

TEST(ParPort, SaysWhyThePortCannotBeUsed)
{
    const struct {
        int openErrno;
        bool claimFails;
        const char* why;
    } cases[] = {{ENOENT, false, "zařízení neexistuje"},
                 {EACCES, false, "skupiny lp"},
                 {0, true, "port drží jiný ovladač"}};
    for (const auto& c : cases) {
        reset();
        openErrno = c.openErrno;
        claimFails = c.claimFails;
        ParPort port("/dev/parport0", kFake);
        EXPECT_FALSE(port.Write("1"));
        EXPECT_NE(port.why().find(c.why), std::string::npos) << port.why();
    }
}
