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

// Keys pressed faster than the plug-in takes a state: each key's flash arrives, in the
// order of the presses, with the off timer's dark states between them.
TEST_F(BadPluginTest, ASlowPluginGetsTheFlashOfEveryKey)
{
    qputenv("RECORDER_DELAY_MS", "30");
    start({"a.xdll"});
    KeyState::instance().ResetForTesting(true);
    QTest::mouseClick(form->keyboardPage->StartKeyboard, Qt::LeftButton);
    const int n = int(calls().size());
    const QList<int> codes = {13, 38, 65, 97, 112};
    int next = 0;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        if (next < codes.size()) KeyState::instance().Press(codes[next++]);
    });
    presser.start(10);
    auto flashes = [&] {
        QStringList out = sentSince(n);
        out.removeAll("00000000");
        return out;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return flashes().size() >= 5; }, 5000)) << flashes().join(' ').toStdString();
    QTest::qWait(150);
    EXPECT_EQ(flashes(), (QStringList{"00001000", "00000010", "01000000", "00100000", "00010000"}));
    QTest::mouseClick(form->keyboardPage->Stop2, Qt::LeftButton);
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
    for (const char* state : {"1", "2", "3"}) form->SendFormat(state);
    QTest::mouseClick(form->settingsPage->Button1, Qt::LeftButton);  // "Nastavit"
    form->SendFormat("4");
    EXPECT_LT(took.elapsed(), 250);  // before the plug-in has finished even its first state
    EXPECT_EQ(form->StrPanel->caption(), "4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls().mid(n).size() >= 5; }, 5000));
    EXPECT_EQ(calls().mid(n), (QStringList{"a.xdll SetLED 1", "a.xdll SetLED 2", "a.xdll SetLED 3",
                                           "a.xdll SetLEDSettings", "a.xdll SetLED 4"}));
}

// States come faster than the plug-in takes them, for seconds: it falls behind by at most
// a second, then gets the newest in place of those it has not taken (said once), never
// an older one after a newer, and ends on the last.
TEST_F(BadPluginTest, APluginThatFallsFurtherBehindGetsTheNewestState)
{
    qputenv("RECORDER_DELAY_MS", "50");
    start({"a.xdll"});
    const int n = int(calls().size());
    int next = 0;
    QTimer sender;
    QObject::connect(&sender, &QTimer::timeout, [&] {
        if (next < 250) form->SendFormat(QString::number(next++).toStdString());
    });
    testing::internal::CaptureStderr();
    sender.start(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return next == 250; }, 10000));
    const QStringList got = sentSince(n);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_LT(got.size(), 150);  // far fewer than were sent
    EXPECT_EQ(got.last(), "249");
    for (qsizetype i = 1; i < got.size(); ++i) ASSERT_LT(got[i - 1].toInt(), got[i].toInt()) << i;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("nestíhá"), std::string::npos) << said;
}
