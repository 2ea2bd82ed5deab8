#include "platform/KernelKeys.h"

#include "platform/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <utility>
#include <vector>

using namespace blinkora;

namespace {

// A folder of recorded devices: each event* a pipe that a test writes events into, as
// the kernel writes them into an event device.
class KernelKeysTest : public testing::Test {
protected:
    QTemporaryDir dir;
    std::vector<int> pressed;
    std::vector<int> writers;

    void TearDown() override
    {
        for (int fd : writers) ::close(fd);
    }
    QString device(const char* name)
    {
        const QString path = dir.path() + "/" + name;
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }
    int writer(const QString& path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        writers.push_back(fd);
        return fd;
    }
    static void send(int fd, unsigned short code, int value)
    {
        input_event events[2] = {};
        events[0].type = EV_KEY;
        events[0].code = code;
        events[0].value = value;
        events[1].type = EV_SYN;  // the report ends, as the kernel sends it
        ASSERT_EQ(::write(fd, events, sizeof events), ssize_t(sizeof events));
    }
    std::vector<int> take()
    {
        QTest::qWait(30);
        return std::exchange(pressed, {});
    }
};

}  // namespace

TEST_F(KernelKeysTest, KeyDownsBecomeTheCodesOfTheKeyLinesInTheLayout)
{
    const QString path = device("event0");
    KernelKeys keys(dir.path(), "cz", [this](int vk) { pressed.push_back(vk); });
    ASSERT_TRUE(keys.Open()) << keys.errorText().toStdString();
    const int fd = writer(path);
    const struct {
        unsigned short code;
        std::vector<int> codes;
    } cases[] = {
        {KEY_A, {65}},           {KEY_Z, {89}},  // the Czech layout has Y where the US one has Z
        {KEY_Y, {90}},           {KEY_1, {49}},  // and Z where it has Y; "+ 1"
        {KEY_2, {50}},           {KEY_0, {48}},  // "ě 2", "é 0"
        {KEY_ENTER, {13}},       {KEY_ESC, {27}},        {KEY_SPACE, {32}},
        {KEY_LEFTSHIFT, {16, 160}}, {KEY_RIGHTSHIFT, {16, 161}}, {KEY_LEFTCTRL, {17, 162}},
        {KEY_RIGHTCTRL, {17, 163}}, {KEY_LEFTALT, {18, 164}},    {KEY_F1, {112}},
        {BTN_LEFT, {1}},         {BTN_RIGHT, {2}},        {BTN_MIDDLE, {4}},
    };
    for (const auto& c : cases) {
        send(fd, c.code, 1);
        EXPECT_EQ(take(), c.codes) << c.code;
    }
    // Key-ups and the auto-repeat are no presses.
    send(fd, KEY_A, 0);
    send(fd, KEY_A, 2);
    EXPECT_TRUE(take().empty());
    // The US layout: KEY_Z is Z there too, and the number row its digits.
    KernelKeys us(dir.path(), "us", [](int) {});
    EXPECT_EQ(us.Map(KEY_Z).primary, 90);
    EXPECT_EQ(us.Map(KEY_Y).primary, 89);
    EXPECT_EQ(us.Map(KEY_1).primary, 49);
    EXPECT_EQ(keys.Map(KEY_Z).primary, 89);
}

TEST_F(KernelKeysTest, DevicesThatComeAndGoAndOneThatCannotBeRead)
{
    const QString first = device("event0");
    KernelKeys keys(dir.path(), "us", [this](int vk) { pressed.push_back(vk); });
    ASSERT_TRUE(keys.Open());
    EXPECT_EQ(keys.DeviceCount(), 1);
    // A mouse plugged in mid-run is heard.
    const QString second = device("event1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return keys.DeviceCount() == 2; }, 2000));
    send(writer(second), BTN_LEFT, 1);
    EXPECT_EQ(take(), std::vector<int>{1});
    // The keyboard unplugged is let go; the mouse goes on.
    QFile::remove(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keys.DeviceCount() == 1; }, 2000));
    send(writers.back(), BTN_RIGHT, 1);
    EXPECT_EQ(take(), std::vector<int>{2});

    // A folder whose only device cannot be opened: said, with the way to the right.
    QTemporaryDir other;
    const QString sock = other.path() + "/event3";
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, QFile::encodeName(sock).constData(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    KernelKeys none(other.path(), "us", [](int) {});
    EXPECT_FALSE(none.Open());
    EXPECT_TRUE(none.errorText().contains("sudo usermod -aG input $USER")) << none.errorText().toStdString();
    ::close(s);
    QTemporaryDir empty;
    KernelKeys nothing(empty.path(), "us", [](int) {});
    EXPECT_FALSE(nothing.Open());
}

// No device when the keys are opened, a folder made only later, a folder removed and made
// again: whatever comes afterwards is heard.
TEST_F(KernelKeysTest, DevicesAndFoldersThatComeLaterAreFollowed)
{
    const QString folder = dir.path() + "/input";
    KernelKeys keys(folder, "us", [this](int vk) { pressed.push_back(vk); });
    EXPECT_FALSE(keys.Open());  // no folder yet
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + "/event0";
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return keys.DeviceCount() == 1; }, 2000)) << "round " << round;
        send(writer(path), KEY_A, 1);
        EXPECT_EQ(take(), std::vector<int>{65});
        ::close(writers.back());
        writers.pop_back();
        ASSERT_TRUE(QDir(folder).removeRecursively());  // the folder goes, and comes back next round
        ASSERT_TRUE(QTest::qWaitFor([&] { return keys.DeviceCount() == 0; }, 2000));
    }
}

// A layout the system does not know: said once in the program's words, none of
// xkbcommon's own lines, and the US layout is used.
TEST_F(KernelKeysTest, AnUnknownLayoutIsSaidOnceAndTheUsOneIsUsed)
{
    QStringList said;
    SetErrorReporter([&](const QString& msg) { return said << msg, true; });
    testing::internal::CaptureStderr();
    KernelKeys keys(dir.path(), "nonsense(qwerty)", [](int) {});
    const std::string raw = testing::internal::GetCapturedStderr();
    SetErrorReporter({});
    EXPECT_EQ(raw, "");
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QString::fromUtf8("„nonsense(qwerty)“"))) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains("us")) << said[0].toStdString();
    EXPECT_EQ(keys.Map(KEY_Z).primary, 90);
}
