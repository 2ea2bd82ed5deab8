#include "../../plugins/sysfs/LedClass.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct FakeSysfs {
    QTemporaryDir dir;
    void add(const QString& name, int max)
    {
        QDir().mkpath(dir.path() + "/" + name);
        write(name + "/max_brightness", QByteArray::number(max) + "\n");
        write(name + "/brightness", "0\n");
    }
    void write(const QString& file, const QByteArray& text)
    {
        QFile f(dir.path() + "/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QByteArray read(const QString& file)
    {
        QFile f(dir.path() + "/" + file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
}  // namespace

TEST(LedClass, LitWritesTheMaximumDarkZeroAndOnlyChangesAreWritten)
{
    FakeSysfs sys;
    sys.add("input3::capslock", 1);
    sys.add("input3::numlock", 1);
    sys.add("board:green", 255);
    LedClass leds(sys.dir.path().toStdString());
    EXPECT_EQ(leds.Entries(), (std::vector<std::string>{"board:green", "input3::capslock", "input3::numlock"}));
    leds.SetMapping({"input3::capslock", "", "board:green"});
    ASSERT_TRUE(leds.Apply("101"));
    EXPECT_EQ(sys.read("input3::capslock/brightness"), "1\n");
    EXPECT_EQ(sys.read("board:green/brightness"), "255\n");
    EXPECT_EQ(sys.read("input3::numlock/brightness"), "0\n");
    // Unchanged states are not written again: a marker stays.
    sys.write("board:green/brightness", "marker");
    ASSERT_TRUE(leds.Apply("10111111"));
    EXPECT_EQ(sys.read("board:green/brightness"), "marker");
    ASSERT_TRUE(leds.Apply("0"));  // positions past the format are dark
    EXPECT_EQ(sys.read("input3::capslock/brightness"), "0\n");
    EXPECT_EQ(sys.read("board:green/brightness"), "0\n");
    // An entry that is gone is reported, the others still written.
    leds.SetMapping({"gone", "input3::numlock"});
    EXPECT_FALSE(leds.Apply("11"));
    EXPECT_NE(leds.error().find("gone/brightness"), std::string::npos);
    EXPECT_EQ(sys.read("input3::numlock/brightness"), "1\n");
}
