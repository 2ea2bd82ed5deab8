// A quit signal ends the run through the main event loop: one that comes while an earlier
// loop runs (a box during the start) waits for the main loop instead of being spent on one
// about to end.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

#include "platform/SignalQuit.h"

using namespace blinkora;

TEST(QuitSignals, ASignalBeforeTheMainLoopIsActedOnOnceItRuns)
{
    int quits = 0;
    InstallQuitSignals([&quits] {
        ++quits;
        QCoreApplication::quit();
    });
    ASSERT_EQ(std::raise(SIGTERM), 0);
    QEventLoop box;
    QTimer::singleShot(50, &box, &QEventLoop::quit);
    box.exec();
    EXPECT_EQ(quits, 0);
    HearQuitSignals();
    // Far above what the step takes: only a lost signal would let this end the loop.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(quits, 1);
    // And a later one is heard as well.
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(quits, 2);
}
