// The modes' timers and the light show through the command layer, with no window: what
// the plug-in receives.
#include "EngineFixture.h"
#include "engine/settings/SchemeFile.h"

namespace {
class ModesEngineTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        start();
        sent0 = calls().size();
    }
    int sent0 = 0;
    QStringList sent() { return sentSince(sent0); }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) engine->Sequence.TmrTimer();
    }
};
}  // namespace

TEST_F(ModesEngineTest, PlaysDownAndUpWithTheInitialRows)
{
    engine->Commands.Start("down");
    EXPECT_EQ(engine->Sequence.Tmr->Interval(), 250u);
    ticks(3);
    EXPECT_EQ(sent(), (QStringList{"00000000", "11111111", "00000000", "11111111"}));
    engine->Commands.Stop();
    sent0 = calls().size();
    engine->Commands.Start("up");
    ticks(3);
    EXPECT_EQ(sent(), (QStringList{"11111111", "00000000", "11111111", "00000000"}));
}

TEST_F(ModesEngineTest, TheTimerStepsByItself)
{
    engine->Commands.SetRows({"I=20", "1", "0"});
    engine->Commands.Start("down");
    (void)QTest::qWaitFor([&] { return sent().size() >= 4; }, 2000);
    EXPECT_EQ(sent().mid(0, 4), (QStringList{"1", "0", "1", "0"}));
}

TEST_F(ModesEngineTest, AStopKeepsThePeriodAndAStartBeginsAtTheFirstRow)
{
    engine->Commands.SetRows({"0001", "I=70", "1000", "0100"});
    EXPECT_EQ(engine->Sequence.Tmr->Interval(), 1000u);  // no interval row played yet
    engine->Commands.Start("down");
    ticks(1);
    engine->Commands.Stop();  // "Zastavit vše"
    engine->Music.StopWaveInputGracefully();
    EXPECT_EQ(engine->Sequence.Tmr->Interval(), 70u);
    EXPECT_EQ(engine->Output.CurrentFormat, "1000");  // stopping sends nothing
    engine->Commands.Start("down");
    EXPECT_EQ(sent(), (QStringList{"0001", "1000", "0001"}));
    EXPECT_EQ(engine->Sequence.Tmr->Interval(), 70u);
}

TEST_F(ModesEngineTest, TheTimersRunByThemselves)
{
    engine->Keyboard.GainText = "30";  // "Zhasnout každých"
    engine->Commands.Start("keyboard");
    EXPECT_EQ(engine->Keyboard.StopKeyboardGain->Interval(), 30u);
    const int n = calls().size();
    press({65});
    (void)QTest::qWaitFor([&] { return sentSince(n).contains("01000000"); }, 1000);
    (void)QTest::qWaitFor([&] { return sentSince(n).size() >= 3; }, 1000);
    const QStringList sent = sentSince(n);
    const int flash = int(sent.indexOf("01000000"));
    ASSERT_GE(flash, 0);
    EXPECT_EQ(sent.value(flash + 1), "00000000");
}

TEST_F(ModesEngineTest, CountedFromTheLastFlashEveryFlashLastsTheOffInterval)
{
    engine->Keyboard.GainText = "300";
    engine->Commands.SetOffAfterFlash(true);
    engine->Commands.Start("keyboard");
    const int n = calls().size();
    press({65});
    engine->Keyboard.KeyTmrTimer();
    QTest::qWait(200);
    press({65});
    engine->Keyboard.KeyTmrTimer();
    // A clock of its own would have sent the off state 300 ms after the start.
    QTest::qWait(200);
    EXPECT_EQ(sentSince(n), QStringList({"01000000", "01000000"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sentSince(n).size() == 3; }, 1000));
    EXPECT_EQ(sentSince(n).last(), "00000000");
}

TEST_F(ModesEngineTest, AnOffIntervalOfZeroKeepsTheFlash)
{
    engine->Keyboard.GainText = "0";
    engine->Commands.Start("keyboard");
    const int n = calls().size();
    press({65});
    engine->Keyboard.KeyTmrTimer();
    QTest::qWait(120);
    EXPECT_EQ(sentSince(n), QStringList{"01000000"});
    EXPECT_FALSE(engine->Keyboard.StopKeyboardGain->isCounting());
}

// A plug-in that exports SetLEDColors gets the colour of every LED right after each
// state; one with the four functions alone is called exactly as before.
TEST_F(EngineFixture, APluginThatTakesColoursGetsThemAfterEveryState)
{
    QDir().mkpath(dir.path() + "/Plugins");
    ASSERT_TRUE(QFile::copy(TEST_PLUGIN_DIR "/ColourRecorder.xdll", dir.path() + "/Plugins/c.xdll"));
    start({"r.xdll"});
    ASSERT_EQ(engine->Output.Host.PluginList.size(), 2u);
    engine->Output.setLedNumber("2");  // no state here is shorter than the strip
    const int n = calls().size();
    engine->Commands.SendFormat("1011");  // to c.xdll, the first found
    engine->Commands.ChoosePlugin(1);
    engine->Commands.SendFormat("1?");  // to r.xdll
    EXPECT_EQ(calls().mid(n).join('|').toStdString(),
              "c.xdll SetLED 1011|c.xdll SetLEDColors 00ff00 000000 ffffff 0000ff|r.xdll SetLED 10");
    // The default colours' orange ($000080FF) through the gamma of 2.2 (80: 38) and at half
    // the brightness (ff: 80, 38: 1c).
    engine->Output.Colouring.setBrightness(50);
    engine->Commands.ChoosePlugin(0);
    engine->Commands.SendFormat("01");
    EXPECT_EQ(calls().mid(n + 3).join('|').toStdString(), "c.xdll SetLED 01|c.xdll SetLEDColors 000000 801c00");
}

// Levels and palette letters: a plug-in of the four functions gets 0 and 1, one that takes
// colours each LED's colour; '?' keeps a colour; a new palette colour reaches the strip at
// once; the state is kept and shown as it was sent.
TEST_F(EngineFixture, LevelsAndPaletteLettersReachEachPluginInItsTerms)
{
    QDir().mkpath(dir.path() + "/Plugins");
    ASSERT_TRUE(QFile::copy(TEST_PLUGIN_DIR "/ColourRecorder.xdll", dir.path() + "/Plugins/c.xdll"));
    start({"r.xdll"});
    engine->Output.Colouring.setGamma(1.0);
    engine->Output.setLedNumber("4");
    const struct {
        const char* sent;
        const char* current;
        const char* calls;
    } cases[] = {
        // LED 2's list colour is orange (#ff8000), at 50 %.
        {"R5b0", "R5b0", "c.xdll SetLED 1110|c.xdll SetLEDColors ff0000 804000 000080 000000"},
        {"?G??", "RGb0", "c.xdll SetLED 1110|c.xdll SetLEDColors ff0000 00ff00 000080 000000"},
        {"0110", "0110", "c.xdll SetLED 0110|c.xdll SetLEDColors 000000 ff8000 ffffff 000000"},
        // Longer than the LED count: every LED of the state.
        {"RRRRRR", "RRRRRR", "c.xdll SetLED 111111|c.xdll SetLEDColors ff0000 ff0000 ff0000 ff0000 ff0000 ff0000"},
    };
    for (const auto& k : cases) {
        const int n = calls().size();
        engine->Commands.SendFormat(k.sent);
        EXPECT_EQ(engine->Output.CurrentFormat, k.current);
        EXPECT_EQ(calls().mid(n).join('|').toStdString(), k.calls) << k.sent;
    }
    engine->Commands.SendFormat("R5b0");
    int n = calls().size();
    engine->Commands.SetPaletteColour("R", "#102030");
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls().size() >= n + 2; }, 2000));
    EXPECT_EQ(calls().mid(n).join('|').toStdString(), "c.xdll SetLED 1110|c.xdll SetLEDColors 102030 804000 000080 000000");
    engine->Commands.ChoosePlugin(1);
    n = calls().size();
    engine->Commands.SendFormat("R5b0");
    engine->Commands.SendFormat("0110");
    EXPECT_EQ(calls().mid(n).join('|').toStdString(), "r.xdll SetLED 1110|r.xdll SetLED 0110");
}

// A strip gets at least its LED count's colours, dark past the state's end; brightness
// and gamma reach it at once; and a stop, when asked, leaves it dark and let go of.
TEST_F(EngineFixture, AColourStripIsAlwaysWholeFollowsItsLevelsAtOnceAndIsLetGoAtAStop)
{
    QDir().mkpath(dir.path() + "/Plugins");
    ASSERT_TRUE(QFile::copy(TEST_PLUGIN_DIR "/ColourRecorder.xdll", dir.path() + "/Plugins/c.xdll"));
    start({});
    engine->Output.Colouring.setGamma(1.0);
    engine->Output.setLedNumber("5");
    EXPECT_EQ(engine->Output.OffFormat, "00000");  // the all-dark off state follows the count
    engine->Output.OffFormat = "0100";
    engine->Output.setLedNumber("6");
    EXPECT_EQ(engine->Output.OffFormat, "0100");  // one typed otherwise is left as it is
    int n = calls().size();
    engine->Commands.SendFormat("11");
    EXPECT_EQ(calls().mid(n).join('|').toStdString(), "c.xdll SetLED 11|c.xdll SetLEDColors 00ff00 ff8000 000000 000000 000000 000000");
    n = calls().size();
    engine->Output.setBrightness(50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls().size() >= n + 2; }, 2000));
    EXPECT_EQ(calls().mid(n).join('|').toStdString(), "c.xdll SetLED 11|c.xdll SetLEDColors 008000 804000 000000 000000 000000 000000");

    engine->Output.StopOff = true;
    engine->Output.OffFormat = "000000";
    engine->Commands.SetRows({"I=20", "101010"});
    engine->Commands.Start("down");
    QTest::qWait(60);
    // Another mode started at once: no off state between the two.
    n = calls().size();
    engine->Commands.Start("up");
    QTest::qWait(30);
    EXPECT_FALSE(calls().mid(n).join('|').contains("SetLED 000000")) << calls().mid(n).join('|').toStdString();
    engine->Commands.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls().last().contains("SetLEDRelease"); }, 2000));
    const QStringList end = calls().mid(calls().size() - 3);
    EXPECT_EQ(end.join('|').toStdString(),
              "c.xdll SetLED 000000|c.xdll SetLEDColors 000000 000000 000000 000000 000000 000000|c.xdll SetLEDRelease");
}

// An effect row in the light show draws a frame at each step, on the clock: a chase runs as
// far in the same time at I=10 as at I=40; a row that holds stays the current one for its
// time; a plain state's '?' keeps the frame's colours; a bad effect is refused where it is made.
TEST_F(EngineFixture, AnEffectRowDrawsItsFramesOnTheClock)
{
    QDir().mkpath(dir.path() + "/Plugins");
    ASSERT_TRUE(QFile::copy(TEST_PLUGIN_DIR "/ColourRecorder.xdll", dir.path() + "/Plugins/c.xdll"));
    start({});
    engine->Output.Colouring.setGamma(1.0);
    engine->Output.setLedNumber("20");
    auto head = [](const QString& state) { return state.indexOf('1'); };
    for (const char* interval : {"I=10", "I=40"}) {
        engine->Commands.SetRows({interval, "E=chase,colors=R,size=1"});
        const int n = calls().size();
        engine->Commands.Start("down");
        QTest::qWait(600);
        engine->Commands.Stop();
        engine->Output.Host.WaitDelivered(5000);
        const QStringList got = sentSince(n);
        ASSERT_GE(got.size(), 8) << interval;
        for (const QString& s : got) EXPECT_EQ(s.count('1'), 1) << s.toStdString();
        // 10 LEDs a second: about LED 6 after 0.6 s, whatever the pace of the steps.
        EXPECT_GE(head(got.last()), 4) << interval;
        EXPECT_LE(head(got.last()), 8) << interval;
        for (qsizetype i = 1; i < got.size(); ++i) EXPECT_GE(head(got[i]), head(got[i - 1])) << interval;
    }
    // A row that holds: red for its 300 ms, then blue.
    engine->Commands.SetRows({"I=20", "E=solid,colors=R,hold=300", "E=solid,colors=B,hold=300"});
    engine->Commands.Start("down");
    QTest::qWait(150);
    engine->Output.Host.WaitDelivered(5000);
    EXPECT_TRUE(calls().last().endsWith("ff0000")) << calls().last().toStdString();
    QTest::qWait(300);
    engine->Output.Host.WaitDelivered(5000);
    EXPECT_TRUE(calls().last().endsWith("0000ff")) << calls().last().toStdString();
    engine->Commands.Stop();
    // A plain state over the frame: its '?' LEDs keep the frame's colour.
    engine->Output.setLedNumber("3");
    engine->Output.SendFrame("111", {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90});
    const int n = calls().size();
    engine->Commands.SendFormat("?0R");
    EXPECT_EQ(calls().mid(n).join('|').toStdString(), "c.xdll SetLED 101|c.xdll SetLEDColors 102030 000000 ff0000");
    // Refused with the reason where rows and lines are made.
    EXPECT_THROW(engine->Commands.SetRows({"E=disco"}), CommandError);
    EXPECT_THROW(engine->Commands.SetRows({"E=meter,value=BAS"}), CommandError);  // no rule values in a light show
    EXPECT_THROW(engine->Commands.SetLines(Mode::Music, {"E=meter,value=CPU BAS > 1;"}), CommandError);
    engine->Commands.SetLines(Mode::Music, {"E=meter,value=BAS,colors=G.Y.R BAS > 1;"});
    EXPECT_EQ(engine->Music.Lines().size(), 1);
}

// The shipped schemes of effects load as rows and play on a strip.
// A pass of effect lines is one frame however many of them hold, and a plain line between
// them goes out in its turn; a burst of changes from outside (a slider, a flood of
// commands) reaches the strip once a frame, the newest last; a list longer than its limit
// is refused with the reason, whichever way it comes.
TEST_F(EngineFixture, ThePassesAndTheChangesFromOutsideAreAFrameEach)
{
    QDir().mkpath(dir.path() + "/Plugins");
    ASSERT_TRUE(QFile::copy(TEST_PLUGIN_DIR "/ColourRecorder.xdll", dir.path() + "/Plugins/c.xdll"));
    start({});
    engine->Output.setLedNumber("20");
    QStringList lines;
    for (int i = 0; i < 10; ++i) lines << QString("E=solid,colors=R,seg=%1-%1 CPU >= 0;").arg(2 * i + 1);
    engine->Commands.SetLines(Mode::CpuRam, lines);
    int n = calls().size();
    engine->CpuRam.CPURAMTmrTimer();
    QStringList got = calls().mid(n).filter("SetLEDColors");
    ASSERT_EQ(got.size(), 1) << calls().mid(n).join('\n').toStdString();
    EXPECT_EQ(got[0].count("ff0000"), 10);  // all ten lines' LEDs in the one frame
    // A plain line between the effect lines: the frame above it, the state, the frame below.
    engine->Commands.SetLines(Mode::CpuRam, {lines[0], "?1?????????????????? CPU >= 0;", lines[1]});
    n = calls().size();
    engine->CpuRam.CPURAMTmrTimer();
    EXPECT_EQ(calls().mid(n).filter("SetLEDColors").size(), 3);

    // 300 brightness changes at once: the strip gets the first at once and the newest with
    // the frame's end, not one each.
    engine->Commands.SendFormat(std::string(20, '1'));
    n = calls().size();
    for (int percent = 1; percent <= 300; ++percent) engine->Commands.SetOutputValue(OutputValue::Brightness, QString::number(percent % 100 + 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->Output.Colouring.Brightness() == 1 && calls().mid(n).filter("SetLEDColors").size() >= 2; }, 2000));
    QTest::qWait(3 * LedOutput::kRefreshMs);
    got = calls().mid(n).filter("SetLEDColors");
    EXPECT_LE(got.size(), 3);
    // The last is at 1 %: a lit LED never black, so its red is 1 at the least.
    EXPECT_TRUE(got.last().contains(" 030000") || got.last().contains(" 010000") || got.last().contains(" 020000")) << got.last().toStdString();

    const CommandOutcome tooMany = CommandLayer::Run([&] { engine->Commands.SetLines(Mode::Music, QStringList(kMostLines + 1, "1 SND > 10;")); });
    EXPECT_FALSE(tooMany.done);
    EXPECT_TRUE(tooMany.message.contains(QString::number(kMostLines))) << tooMany.message.toStdString();
    EXPECT_TRUE(CommandLayer::Run([&] { engine->Commands.SetLines(Mode::Music, QStringList(kMostLines, "1 SND > 10;")); }).done);
    EXPECT_FALSE(CommandLayer::Run([&] { engine->Commands.SetRows(QStringList(kMostRows + 1, "1")); }).done);
}

// An effect row of a light show moves at the effects' frame rate whatever the interval (the
// interval paces the rows), and an effect of a segment keeps the LEDs past it as they were.
TEST_F(EngineFixture, AnEffectRowMovesAtTheFrameRateAndASegmentKeepsTheRest)
{
    QDir().mkpath(dir.path() + "/Plugins");
    ASSERT_TRUE(QFile::copy(TEST_PLUGIN_DIR "/ColourRecorder.xdll", dir.path() + "/Plugins/c.xdll"));
    start({});
    engine->Output.Colouring.setGamma(1.0);
    engine->Commands.SetRows({"I=1000", "E=chase,colors=R,size=1,speed=100"});
    int n = calls().size();
    engine->Commands.Start("down");
    // Ten frames come in a fraction of the row's second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls().mid(n).filter("SetLEDColors").size() >= 10; }, 2000))
        << calls().mid(n).filter("SetLEDColors").size();
    engine->Commands.Stop();

    engine->Commands.SendFormat("RRRRRRRR");
    n = calls().size();
    engine->Commands.SendFormat("E=solid,colors=B,seg=1-4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calls().mid(n).filter("SetLEDColors").isEmpty(); }, 2000));
    EXPECT_EQ(calls().mid(n).filter("SetLEDColors").first().section(' ', 2).toStdString(),
              "0000ff 0000ff 0000ff 0000ff ff0000 ff0000 ff0000 ff0000");
    engine->Commands.Stop();
    // The same as two rows of a light show: the state, then the effect over its segment.
    engine->Commands.SetRows({"I=50", "RRRRRRRR", "E=solid,colors=B,seg=1-4,hold=1000"});
    n = calls().size();
    engine->Commands.Start("down");
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls().mid(n).filter("SetLEDColors").size() >= 2; }, 2000));
    EXPECT_EQ(calls().mid(n).filter("SetLEDColors")[1].section(' ', 2).toStdString(),
              "0000ff 0000ff 0000ff 0000ff ff0000 ff0000 ff0000 ff0000");
    engine->Commands.Stop();
}

// Between the CPU and RAM mode's half-second passes an effect line that holds goes on at
// the effects' frame rate; a plain line after it keeps the LEDs as the pass left them.
TEST_F(EngineFixture, EffectLinesMoveBetweenTheSlowPasses)
{
    QDir().mkpath(dir.path() + "/Plugins");
    ASSERT_TRUE(QFile::copy(TEST_PLUGIN_DIR "/ColourRecorder.xdll", dir.path() + "/Plugins/c.xdll"));
    start({});
    engine->Commands.SetLines(Mode::CpuRam, {"E=rainbow,speed=500 CPU >= 0;"});
    int n = calls().size();
    engine->Commands.Start("cpuram");
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls().mid(n).filter("SetLEDColors").size() >= 10; }, 2000))
        << calls().mid(n).filter("SetLEDColors").size();
    engine->Commands.Stop();
    QTest::qWait(3 * kEffectFrameMs);
    n = calls().size();
    QTest::qWait(3 * kEffectFrameMs);
    EXPECT_EQ(calls().mid(n).filter("SetLEDColors").size(), 0);  // nothing after the stop
}

TEST_F(EngineFixture, TheShippedSchemesOfEffectsPlay)
{
    start();
    engine->Output.setLedNumber("30");
    for (const char* name : {"Duha.cl", "Honicka.cl", "Predstaveni.cl"}) {
        const QStringList rows = ReadSchemeFile(SOURCE_DIR "/resources/Schemes/" + QString(name));
        ASSERT_GE(rows.size(), 2) << name;
        engine->Commands.SetRows(rows);
        const int n = calls().size();
        engine->Commands.Start("down");
        QTest::qWait(100);
        engine->Commands.Stop();
        engine->Output.Host.WaitDelivered(5000);
        const QStringList got = sentSince(n);
        ASSERT_FALSE(got.isEmpty()) << name;
        EXPECT_EQ(got.last().size(), 30) << name;
        EXPECT_TRUE(got.last().contains('1')) << name;
    }
}

// An effect sent as a state plays on its own clock until something else takes the strip:
// a plain state, a mode's start, a stop; one that cannot be drawn is refused with its reason.
TEST_F(EngineFixture, AnEffectSentAsAStatePlaysUntilSomethingElseIsSent)
{
    QDir().mkpath(dir.path() + "/Plugins");
    ASSERT_TRUE(QFile::copy(TEST_PLUGIN_DIR "/ColourRecorder.xdll", dir.path() + "/Plugins/c.xdll"));
    start({});
    engine->Output.setLedNumber("20");
    auto frames = [&](int n) {
        engine->Output.Host.WaitDelivered(5000);
        return sentSince(n);
    };
    auto playFor = [&](int ms) {
        const int n = calls().size();
        QTest::qWait(ms);
        return frames(n);
    };
    engine->Commands.SendFormat("E=chase,colors=R,size=1,speed=50");
    QStringList got = playFor(400);
    ASSERT_GE(got.size(), 8);  // 40 frames a second
    EXPECT_NE(got.first(), got.last());  // it moves
    for (const QString& s : got) EXPECT_EQ(s.count('1'), 1) << s.toStdString();
    // A plain state ends it; so does a stop, and a mode's start.
    engine->Commands.SendFormat("11110000000000000000");
    EXPECT_TRUE(playFor(150).isEmpty());
    engine->Commands.SendFormat("E=rainbow");
    engine->Commands.Stop();
    EXPECT_TRUE(playFor(150).isEmpty());
    engine->Commands.SetRows({"I=1000", "10000000000000000000"});
    engine->Commands.SendFormat("E=rainbow");
    engine->Commands.Start("down");
    EXPECT_EQ(playFor(150), QStringList{});
    engine->Commands.Stop();
    // Played while a mode runs: the mode stops first, and its stop leaves the effect lit.
    engine->Output.StopOff = true;
    engine->Commands.Start("down");
    const int n = calls().size();
    engine->Commands.SendFormat("E=solid,colors=G");
    got = playFor(150);
    EXPECT_EQ(engine->Modes.current(), Mode::None);
    ASSERT_FALSE(got.isEmpty());
    EXPECT_EQ(got.last(), QString(20, '1'));
    EXPECT_FALSE(sentSince(n).contains(QString(20, '0')));
    engine->Commands.Stop();
    for (const char* bad : {"E=disco", "E=meter,value=BAS", "E=chase,speed=9999"})
        EXPECT_THROW(engine->Commands.SendFormat(bad), CommandError) << bad;
}

// A key's flash fades between the presses, dark at the end of its decay, and the off
// interval waits for it; a second press flashes it again.
TEST_F(ModesEngineTest, AKeysFlashFadesBetweenThePresses)
{
    engine->Keyboard.GainText = "50";
    engine->Commands.SetLines(Mode::Keyboard, {"E=flash,colors=W,decay=300 KEY = 65;"});
    engine->Commands.Start("keyboard");
    const int n = calls().size();
    press({65});
    engine->Keyboard.KeyTmrTimer();
    QTest::qWait(500);
    engine->Output.Host.WaitDelivered(5000);
    const QStringList got = sentSince(n);
    // Lit on the press, a frame a poll while it fades, and dark at the end.
    ASSERT_GE(got.size(), 8);
    EXPECT_EQ(got.first(), "11111111");
    EXPECT_TRUE(got.mid(1, 5).contains("11111111"));
    EXPECT_EQ(got.last(), "00000000");
    const int m = calls().size();
    press({65});
    engine->Keyboard.KeyTmrTimer();
    engine->Output.Host.WaitDelivered(5000);
    EXPECT_EQ(sentSince(m).value(0), "11111111");
    engine->Commands.Stop();
}
