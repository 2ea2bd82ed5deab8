// Plug-ins that misbehave while the program runs: ones whose every SetLED takes 30 ms,
// 50 ms or 300 ms, and one that gives no name. No call may ever overlap another.
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "MainFormFixture.h"

namespace {

class BadPluginTest : public MainFormTest {
protected:
    void TearDown() override
    {
        EXPECT_EQ(calls().filter("Overlap").size(), 0);
        form.reset();
        for (const char* knob : {"RECORDER_DELAY_MS", "RECORDER_NO_NAME"}) qunsetenv(knob);
        MainFormTest::TearDown();
    }
    QStringList sentSince(int n)
    {
        QStringList out;
        for (const QString& c : calls().mid(n))
            if (c.section(' ', 1, 1) == "SetLED") out << c.section(' ', 2);
        return out;
    }
    int setLedCount() { return int(sentSince(0).size()); }
};

}  // namespace

// A plug-in that keeps up on average though each call takes most of a step: every step
// reaches it, in order, and the window's other timers and a click on Stop get their turn
// while it works.
TEST_F(BadPluginTest, ASlowPluginGetsEveryStepInOrderAndTheWindowStaysUsable)
{
    qputenv("RECORDER_DELAY_MS", "30");
    start({"a.xdll"});
    form->customPage->Sestava->clear();
    form->customPage->Sestava->addItems({"I=40", "1000", "0100", "0010", "0001"});
    const int n = int(calls().size());

    // Another timer of the window, every 5 ms: between two of its ticks there is at
    // most one plug-in call, so nothing else waits behind the sequence.
    int ticks = 0, mostCallsBetweenTicks = 0, lastCount = -1;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] {
        const int count = setLedCount();
        if (lastCount >= 0) mostCallsBetweenTicks = std::max(mostCallsBetweenTicks, count - lastCount);
        lastCount = count;
        ++ticks;
    });
    other.start(5);
    QTest::mouseClick(form->customPage->PrehratDolu, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sentSince(n).size() >= 24; }, 5000));
    other.stop();
    EXPECT_GE(ticks, 10);
    EXPECT_LE(mostCallsBetweenTicks, 1);

    QTest::mouseClick(form->customPage->Stop1, Qt::LeftButton);
    const QStringList sent = sentSince(n);
    const QStringList cycle = {"1000", "0100", "0010", "0001"};
    for (qsizetype i = 0; i < sent.size(); ++i) ASSERT_EQ(sent[i], cycle[i % 4]) << "step " << i;
    QTest::qWait(100);
    EXPECT_EQ(sentSince(n).size(), sent.size());  // stopped at the click
}

TEST_F(BadPluginTest, APluginWithoutANameIsListedByItsFileName)
{
    qputenv("RECORDER_NO_NAME", "1");
    start({"a&b.xdll", "b.xdll"});
    QStringList menu;
    for (QAction* a : form->settingsPage->Plugs->actions()) menu << a->text();
    EXPECT_EQ(menu, (QStringList{"a&&b.xdll", "b.xdll"}));  // '&' shown as it is, not as an accelerator
    form->settingsPage->PluginMenuItemClick(form->settingsPage->Plugs->actions().at(1));
    const int n = int(calls().size());
    form->SendFormat("11");
    EXPECT_EQ(calls().mid(n), QStringList{"b.xdll SetLED 11"});
}

// A plug-in that takes 300 ms a state holds nothing up: a state and "Nastavit" return at
// once, the settings come after the states sent before the click and before those after
// it, and no two calls are ever in the plug-in together.
TEST_F(BadPluginTest, ABlockingPluginHoldsUpNeitherTheWindowNorItsOwnOrder)
{
    qputenv("RECORDER_DELAY_MS", "300");
    start({"a.xdll"});
    const int n = int(calls().size());
    QElapsedTimer took;
    took.start();
    // States a plug-in of the four functions tells apart (it gets 0 and 1 alone).
    for (const char* state : {"1", "10", "11"}) form->SendFormat(state);
    QTest::mouseClick(form->settingsPage->Button1, Qt::LeftButton);  // "Nastavit"
    form->SendFormat("100");
    EXPECT_LT(took.elapsed(), 250);  // before the plug-in has finished even its first state
    EXPECT_EQ(form->StrPanel->caption(), "100");
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls().mid(n).size() >= 5; }, 5000));
    EXPECT_EQ(calls().mid(n), (QStringList{"a.xdll SetLED 1", "a.xdll SetLED 10", "a.xdll SetLED 11",
                                           "a.xdll SetLEDSettings", "a.xdll SetLED 100"}));
}

