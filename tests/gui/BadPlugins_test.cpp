// Plug-ins that misbehave while the program runs: one whose every SetLED takes 30 ms,
// and one that gives no name.
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "MainFormFixture.h"

namespace {

class BadPluginTest : public MainFormTest {
protected:
    void TearDown() override
    {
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

// A sequence faster than its plug-in: every step still reaches it, in order, and the
// window's other timers and a click on Stop get their turn between two calls.
TEST_F(BadPluginTest, ASlowPluginGetsEveryStepInOrderAndTheWindowStaysUsable)
{
    qputenv("RECORDER_DELAY_MS", "30");
    start({"a.xdll"});
    form->customPage->Sestava->clear();
    form->customPage->Sestava->addItems({"I=10", "1000", "0100", "0010", "0001"});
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
