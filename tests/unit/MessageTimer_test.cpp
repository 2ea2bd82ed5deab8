#include "platform/MessageTimer.h"

#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

using namespace blinkora;

TEST(MessageTimer, IntervalZeroNeverFiresAndEnablingStartsCounting)
{
    MessageTimer t(nullptr, 0, true);
    int ticks = 0;
    t.OnTimer = [&] { ++ticks; };
    QTest::qWait(50);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(t.Enabled());
    EXPECT_FALSE(t.isCounting());
    t.setInterval(5);
    EXPECT_TRUE(t.isCounting());
    QTest::qWait(60);
    EXPECT_GT(ticks, 2);
    t.setEnabled(false);
    const int before = ticks;
    QTest::qWait(30);
    EXPECT_EQ(ticks, before);
}

TEST(MessageTimer, ChangedIntervalRestartsTheCountdownAndAnEqualOneDoesNot)
{
    MessageTimer t(nullptr, 100, true);
    int ticks = 0;
    t.OnTimer = [&] { ++ticks; };
    // Setting the same interval every 40 ms must not hold the timer back.
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(40);
        t.setInterval(100);
    }
    EXPECT_GE(ticks, 1);
    // Changing it every 40 ms restarts the countdown each time, so it never fires.
    ticks = 0;
    for (int i = 0; i < 5; ++i) {
        t.setInterval(i % 2 ? 300 : 301);
        QTest::qWait(40);
    }
    EXPECT_EQ(ticks, 0);
}

// A tick that takes longer than the interval, and one that waits in an event loop of its
// own: the handler never runs inside itself, and the ticks missed meanwhile come as one,
// not as a burst of catching up.
TEST(MessageTimer, LongTicksAreMergedAndNeverNested)
{
    MessageTimer t(nullptr, 5, true);
    int depth = 0, deepest = 0, ticks = 0;
    t.OnTimer = [&] {
        ++ticks;
        deepest = std::max(deepest, ++depth);
        QTest::qWait(30);  // an event loop inside the tick: six intervals pass
        --depth;
    };
    QTest::qWait(200);
    t.setEnabled(false);
    EXPECT_EQ(deepest, 1);
    EXPECT_GE(ticks, 2);
    EXPECT_LE(ticks, 8);  // about one per 30 ms tick; catching up would give 40
}
