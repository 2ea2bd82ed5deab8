// A timer tick's error in the window's error box: one box, while the ticks go on.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

#include "TestSupport.h"
#include "platform/MessageTimer.h"
#include "ui/widgets/ErrorBox.h"

using namespace blinkora;

TEST(MessageTimer, ATickThatThrowsFiresAgain)
{
    InstallErrorBox();  // errors in the box, as in the window
    MessageTimer t(nullptr, 5, true);
    int ticks = 0;
    bool answered = false;
    int boxes = 0;
    t.OnTimer = [&] {
        ++ticks;
        if (ticks < 4) throw std::runtime_error("tick failed");
    };
    // The error box of the first tick is open while later ticks run; answer it once a
    // few more ticks have run.
    whenModal([&](QWidget* w) {
        const int seen = ticks;
        (void)QTest::qWaitFor([&] { return ticks > seen + 2; }, 2000);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(top) && top->isVisible()) ++boxes;
        answered = true;
        w->close();
    });
    (void)QTest::qWaitFor([&] { return answered; }, 5000);
    EXPECT_TRUE(answered);
    EXPECT_EQ(boxes, 1);  // later ticks ran meanwhile, but opened no box of their own
    EXPECT_GT(ticks, 3);
}
