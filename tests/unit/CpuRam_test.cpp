#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/modes/CpuRam.h"
#include "platform/Convert.h"
#include "platform/SystemLoad.h"

using namespace blinkora;

namespace {
const char* kStatA =
    "cpu  4705 356 584 3699 23 23 0 0 0 0\n"
    "cpu0 1000 0 200 8000 100 0 0 0 0 0\n"
    "cpu1 3705 356 384 3699 23 23 0 0 0 0\n"
    "intr 114930548 113199788 3 0 5 263 0 4 [... lots more numbers ...]\n"
    "ctxt 1990473\n";
// Processor 0, 100 ticks later: 30 busy (user 20, system 5, irq 3, steal 2), 60 idle, 10 iowait.
const char* kStatB =
    "cpu  4805 356 584 3799 23 23 0 0 0 0\n"
    "cpu0 1020 0 205 8060 110 3 0 2 0 0\n"
    "cpu1 3705 356 384 3799 23 23 0 0 0 0\n";

void write(const QString& path, const char* text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}
}  // namespace

TEST(CpuRam, ProcessorUsageBetweenTwoSamples)
{
    const auto a = ParseProcStat(kStatA);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].total, 9300u);
    EXPECT_EQ(a[0].busy, 1200u);

    QTemporaryDir dir;
    const QString stat = dir.path() + "/stat";
    CpuUsage usage(stat.toStdString());
    EXPECT_FALSE(usage.Sample());  // no file yet
    EXPECT_NE(usage.errorText().find("Nelze číst"), std::string::npos);
    write(stat, kStatA);
    ASSERT_TRUE(usage.Sample());
    EXPECT_EQ(usage.Usage(0), 0.0);  // one sample has nothing to compare with
    write(stat, kStatB);
    ASSERT_TRUE(usage.Sample());
    EXPECT_DOUBLE_EQ(usage.Usage(0), 0.30);
    EXPECT_DOUBLE_EQ(usage.Usage(1), 0.0);
    EXPECT_EQ(usage.Usage(7), 0.0);
    EXPECT_EQ(UsagePercent(usage.Usage(0)), 30);
    // The whole machine: a busy first processor and an idle second one.
    EXPECT_DOUBLE_EQ(usage.MeanUsage(), 0.15);
    EXPECT_DOUBLE_EQ(usage.MaxUsage(), 0.30);
    write(stat, "intr 1 2 3\n");
    EXPECT_FALSE(usage.Sample());
    EXPECT_DOUBLE_EQ(usage.Usage(0), 0.30);  // a failed sample keeps the last two
}

TEST(CpuRam, PercentRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(UsagePercent(0.125), 13);
    EXPECT_EQ(UsagePercent(0.124), 12);
    EXPECT_EQ(UsagePercent(0.0), 0);
    EXPECT_EQ(UsagePercent(1.0), 100);
    EXPECT_EQ(UsagePercent(0.995), 100);
}

TEST(CpuRam, MemoryLoadFromMeminfo)
{
    EXPECT_EQ(ParseMemInfo("MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:   12000000 kB\n"), 25);
    EXPECT_EQ(ParseMemInfo("MemTotal: 1000 kB\nMemAvailable: 995 kB\n"), 1);  // 0.5 % rounds up
    EXPECT_EQ(ParseMemInfo("MemTotal: 1000 kB\n"), std::nullopt);
    EXPECT_EQ(ParseMemInfo(""), std::nullopt);
    const std::int32_t real = MemoryLoad();
    EXPECT_GE(real, 0);
    EXPECT_LE(real, 100);
    EXPECT_THROW(MemoryLoad("/nonexistent/meminfo"), AppError);
}

TEST(CpuRam, ReplaceInText)
{
    const struct {
        const char* text;
        const char* pattern;
        const char* replacement;
        bool all;
        bool ignoreCase;
        const char* result;
    } cases[] = {
        {"1 CPU > 5;\n2 RAM < 9;\n3 CPU = 1;", "CPU", "RAM", true, true, "1 RAM > 5;\n2 RAM < 9;\n3 RAM = 1;"},
        {"1 RAM > 5;\n2 RAM < 9;\n3 RAM = 1;", "RAM", "CPU", true, true, "1 CPU > 5;\n2 CPU < 9;\n3 CPU = 1;"},
        {"1 cpu > 5;Cpu < 9;", "CPU", "RAM", true, true, "1 RAM > 5;RAM < 9;"},
        {"1 cpu > 5;", "CPU", "RAM", true, false, "1 cpu > 5;"},
        {"CPU CPU", "CPU", "RAM", false, true, "RAM CPU"},
        {"aaaa", "aa", "a", true, false, "aa"},  // no overlap, the inserted text is not searched
        {"abc", "", "x", true, true, "abc"},
        {"CPČ CPU", "CPU", "RAM", true, true, "CPČ RAM"},
        {"", "CPU", "RAM", true, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceInText(QString::fromUtf8(c.text), c.pattern, c.replacement, c.all, c.ignoreCase),
                  QString::fromUtf8(c.result))
            << c.text;
}
