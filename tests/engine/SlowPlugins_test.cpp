// Plug-ins slower than the states sent to them, with no window: every key's flash of a
// plug-in that keeps up on average, the newest state for one that falls further and
// further behind; never two calls into a plug-in at once.
#include <QTimer>

#include <algorithm>

#include "EngineFixture.h"

namespace {
class SlowPluginTest : public EngineFixture {
protected:
    void TearDown() override
    {
        EXPECT_EQ(calls().filter("Overlap").size(), 0);
        engine.reset();
        qunsetenv("RECORDER_DELAY_MS");
        EngineFixture::TearDown();
    }
};
}  // namespace

// Keys pressed faster than the plug-in takes a state: each key's flash arrives, in the
// order of the presses, with the off timer's dark states between them.
TEST_F(SlowPluginTest, ASlowPluginGetsTheFlashOfEveryKey)
{
    qputenv("RECORDER_DELAY_MS", "30");
    start({"a.xdll"});
    KeyState::instance().ResetForTesting(true);
    engine->Commands.Start("keyboard");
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
    engine->Commands.Stop();
}

// States come faster than the plug-in takes them, for seconds: it falls behind by at most
// a second, then gets the newest in place of those it has not taken (said once), never
// an older one after a newer, and ends on the last.
TEST_F(SlowPluginTest, APluginThatFallsFurtherBehindGetsTheNewestState)
{
    qputenv("RECORDER_DELAY_MS", "50");
    start({"a.xdll"});
    const int n = int(calls().size());
    int next = 0;
    QTimer sender;
    QObject::connect(&sender, &QTimer::timeout, [&] {
        // Each state its number in binary, which a plug-in of the four functions gets as it is.
        if (next < 250) engine->Output.SendFormat(QString::number(next++, 2).toStdString());
    });
    testing::internal::CaptureStderr();
    sender.start(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return next == 250; }, 10000));
    const QStringList got = sentSince(n);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_LT(got.size(), 150);  // far fewer than were sent
    EXPECT_EQ(got.last(), QString::number(249, 2));
    for (qsizetype i = 1; i < got.size(); ++i) ASSERT_LT(got[i - 1].toInt(nullptr, 2), got[i].toInt(nullptr, 2)) << i;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("nestíhá"), std::string::npos) << said;
}
