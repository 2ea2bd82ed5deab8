// Presets, preset rows, the light show as a playlist, the nightlight and transitions,
// through the command layer and what the plug-ins received.
#include <QFile>

#include "EngineFixture.h"
#include "engine/controls/Commands.h"
#include "engine/settings/Presets.h"

namespace {

class PresetsTest : public EngineFixture {
protected:
    // A recording plug-in and one that takes colours (the first found: the current one).
    void startWithColours()
    {
        QDir().mkpath(dir.path() + "/Plugins");
        ASSERT_TRUE(QFile::copy(TEST_PLUGIN_DIR "/ColourRecorder.xdll", dir.path() + "/Plugins/c.xdll"));
        start({"r.xdll"});
    }
    CommandLayer& layer() { return engine->Commands; }
    // The colours c.xdll got after the first n calls, each call's list of "rrggbb".
    QList<QStringList> coloursSince(int n)
    {
        QList<QStringList> out;
        for (const QString& c : calls().mid(n))
            if (c.startsWith("c.xdll SetLEDColors")) out << c.section(' ', 2).split(' ');
        return out;
    }
    QString refusal(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const CommandError& e) {
            return QString::fromStdString(e.what());
        }
        return {};
    }
};

}  // namespace

TEST_F(PresetsTest, ALookIsSavedRecalledRenamedDeletedAndKeptBesideTheSettings)
{
    startWithColours();
    EXPECT_EQ(layer().PresetNames(), (QStringList{"Teplá-bílá", "Večer", "Duha", "Oheň", "Hudba", "Zátěž"}));  // the shipped ones
    layer().SendFormat("RRGG");
    layer().SetPaletteColour("R", "#102030");
    layer().SavePreset("Moje");
    const QString file = dir.path() + "/Presets.json";
    ASSERT_TRUE(QFile::exists(file));
    // Another look: another palette, brightness and state; the preset brings its own back.
    layer().SetPaletteColour("R", "#ffffff");
    layer().SetBrightness(50);
    layer().SendFormat("0000");
    const int n = calls().size();
    layer().RecallPreset("Moje");
    EXPECT_EQ(engine->Output.CurrentFormat, "RRGG");
    EXPECT_EQ(engine->Output.Colouring.Brightness(), 100);
    EXPECT_EQ(engine->Output.palette()[size_t('R' - 'A')], Rgb(0x102030));
    ASSERT_FALSE(coloursSince(n).isEmpty());  // on the strip

    layer().RenamePreset("Moje", "Tvoje");
    EXPECT_TRUE(layer().PresetNames().contains("Tvoje"));
    EXPECT_FALSE(layer().PresetNames().contains("Moje"));
    // Read again by a new start from the same folder.
    engine.reset();
    engine = std::make_unique<Engine>();
    engine->StartUp({});
    EXPECT_TRUE(layer().PresetNames().contains("Tvoje"));
    layer().DeletePreset("Tvoje");
    EXPECT_FALSE(layer().PresetNames().contains("Tvoje"));

    // Refused, each with its reason, changing nothing.
    const QStringList before = layer().PresetNames();
    for (const char* name : {"", "two words", "a,b", "P=x", "rainbow", "down", "Music", "12345678901234567890123456789012345678901"})
        EXPECT_TRUE(refusal([&] { layer().SavePreset(name); }).contains("Jméno předvolby")) << name;
    EXPECT_EQ(refusal([&] { layer().RecallPreset("Nic"); }), "Předvolba „Nic“ není; předvolby jsou " + before.join(", ") + ".");
    EXPECT_TRUE(refusal([&] { layer().RenamePreset("Duha", "Oheň"); }).contains("už je"));
    EXPECT_EQ(layer().PresetNames(), before);
    for (const char* name : {"Večer-2", "x_1", "Ohýnek"}) EXPECT_EQ(PresetNameProblem(name), QString()) << name;
}

TEST_F(PresetsTest, AModeIsKeptWithItsListAndTheShippedPresetsAllPlay)
{
    startWithColours();
    layer().SetRows({"I=40", "RR00", "00GG"});
    layer().Start("down");
    layer().SavePreset("Show");
    layer().Stop();
    layer().SetRows({"1"});
    layer().RecallPreset("Show");
    EXPECT_EQ(engine->Modes.current(), Mode::Custom);
    EXPECT_EQ(engine->Sequence.Rows(), (QStringList{"I=40", "RR00", "00GG"}));
    for (const Preset& p : ShippedPresets()) {
        EXPECT_EQ(refusal([&] { layer().RecallPreset(p.name); }), QString()) << p.name.toStdString();
        EXPECT_EQ(engine->Modes.current() != Mode::None || engine->Show.Playing(), true) << p.name.toStdString();
    }
}

TEST(PresetFile, ABadEntryIsLeftOutAndTheOthersKept)
{
    QStringList problems;
    const auto presets = ReadPresets(R"({"presets": [
        {"name": "Good", "state": "RRGG", "brightness": 40, "palette": {"R": "#ff0000"}},
        {"state": "1111"},
        {"name": "Good", "state": "0000"},
        {"name": "Bright", "state": "1", "brightness": 150},
        {"name": "Colour", "state": "1", "palette": {"R": "red"}},
        {"name": "Both", "state": "1", "mode": "music", "list": []},
        {"name": "NoMode", "mode": "nothing", "list": []}]})",
                                     &problems);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].brightness, 40);
    EXPECT_EQ(presets[0].palette.at('R'), Rgb(0xff0000));
    EXPECT_EQ(problems.size(), 6);
    EXPECT_EQ(ReadPresets(PresetsText(presets), nullptr), presets);
    EXPECT_TRUE(ReadPresets("not json", &problems).empty());
    // A list beside a state belongs to no mode: it is not kept, and what is read is what is written.
    const auto withList = ReadPresets(R"({"presets": [{"name": "S", "state": "RRGG", "list": ["1 SND > 1;"]}]})", nullptr);
    ASSERT_EQ(withList.size(), 1u);
    EXPECT_TRUE(withList[0].list.isEmpty());
    EXPECT_EQ(ReadPresets(PresetsText(withList), nullptr), withList);
    EXPECT_EQ(PaletteLettersOf("E=chase,colors=R.B.#00ff00,size=2"), "BR");
    EXPECT_EQ(PaletteLettersOf({}, {"RG01 SND > 10;", "E=solid,colors=Y KEY = 65;"}), "GRY");
}

TEST_F(PresetsTest, PresetRowsPlayAsAPlaylistWithTheirHoldsAndAreCheckedWhereTheyAreMade)
{
    start();
    layer().SendFormat("1100");
    layer().SavePreset("A");
    layer().SendFormat("0011");
    layer().SavePreset("B");
    layer().SetRows({"P=A", "P=B"});
    const int n = calls().size();
    layer().Start("down");
    for (int i = 0; i < 3; ++i) engine->Sequence.TmrTimer();
    EXPECT_EQ(sentSince(n), (QStringList{"1100", "0011", "1100", "0011"}));
    // A row that holds stays for its time: a step within it changes nothing.
    layer().SetRows({"P=A,hold=3600000,fade=0", "P=B"});
    layer().Start("down");
    const int m = calls().size();
    for (int i = 0; i < 3; ++i) engine->Sequence.TmrTimer();
    EXPECT_EQ(sentSince(m), QStringList());
    // Refused where the row is made, with the reason.
    EXPECT_EQ(refusal([&] { layer().SetRows({"1", "P=Nic"}); }).left(9), "Řádek 2: ");
    EXPECT_TRUE(refusal([&] { layer().SetRows({"P=Hudba"}); }).contains("spouští režim"));
    EXPECT_TRUE(refusal([&] { layer().SetRows({"P=A,hold=x"}); }).contains("hold="));
    EXPECT_TRUE(refusal([&] { layer().SetLines(Mode::CpuRam, {"P=Nic CPU > 10;"}); }).contains("Nic"));
    layer().SetLines(Mode::CpuRam, {"P=B CPU >= 0;"});
    layer().Start("cpuram");
    engine->CpuRam.CPURAMTmrTimer();
    EXPECT_EQ(engine->Output.CurrentFormat, "0011");
}

TEST_F(PresetsTest, AShuffledShowPlaysEachRowOnceARoundWithItsIntervalAndStopsAfterItsRounds)
{
    start();
    const QStringList rows{"I=21", "1000", "I=22", "0100", "I=23", "0010", "I=24", "0001"};
    const QMap<QString, unsigned> interval{{"1000", 21}, {"0100", 22}, {"0010", 23}, {"0001", 24}};
    layer().SetRows(rows);
    engine->Sequence.Shuffle = true;
    engine->Sequence.Repeat = 3;
    const int n = calls().size();
    layer().Start("down");
    QStringList played{engine->Output.CurrentFormat.c_str()};
    EXPECT_EQ(engine->Sequence.Tmr->Interval(), interval[played.last()]);
    for (int i = 0; i < 11; ++i) {
        engine->Sequence.TmrTimer();
        played << engine->Output.CurrentFormat.c_str();
        EXPECT_EQ(engine->Sequence.Tmr->Interval(), interval[played.last()]) << i;
    }
    for (int round = 0; round < 3; ++round) {
        QStringList one = played.mid(round * 4, 4);
        one.sort();
        EXPECT_EQ(one, (QStringList{"0001", "0010", "0100", "1000"})) << round;
    }
    EXPECT_EQ(engine->Modes.current(), Mode::Custom);
    engine->Sequence.TmrTimer();  // the last row of the last round has had its time
    EXPECT_EQ(engine->Modes.current(), Mode::None);
    EXPECT_EQ(sentSince(n).size(), 12);
    // Shuffling turned off while it plays: the next round is in the rows' own order.
    engine->Sequence.Repeat = 0;
    layer().Start("down");
    engine->Sequence.Shuffle = false;
    while (engine->Sequence.SequenceIndex != 0) engine->Sequence.TmrTimer();  // to the end of this round
    QStringList ordered;
    for (int i = 0; i < 4; ++i) {
        engine->Sequence.TmrTimer();
        ordered << engine->Output.CurrentFormat.c_str();
    }
    EXPECT_EQ(ordered, (QStringList{"1000", "0100", "0010", "0001"}));
}

TEST_F(PresetsTest, AChangeDuringAFadeStartsFromWhatIsShownAndTheNightlightEndsDark)
{
    startWithColours();
    engine->Output.setLedNumber("1");
    layer().SendFormat("R");
    engine->Output.TransitionMs = 60000;  // slow enough that each step is seen mid-way
    layer().SendFormat("B");
    int n = calls().size();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto c = coloursSince(n);
        return !c.isEmpty() && c.last()[0] != "ff0000";
    }, 10000));
    // Now G: from the blend of red and blue shown now, not from red or blue alone.
    n = calls().size();
    layer().SendFormat("G");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !coloursSince(n).isEmpty(); }, 10000));
    const QString first = coloursSince(n).first()[0];
    EXPECT_GT(first.mid(0, 2).toInt(nullptr, 16), 0x80) << first.toStdString();
    EXPECT_GT(first.mid(4, 2).toInt(nullptr, 16), 0) << first.toStdString();
    // With no transition the next change is there at once, the fade ended.
    engine->Output.TransitionMs = 0;
    n = calls().size();
    layer().SendFormat("W");
    EXPECT_EQ(coloursSince(n).value(0), QStringList{"ffffff"});
    EXPECT_FALSE(engine->Output.Fading());

    // The nightlight: everything stops, the look fades to the off state, dark at its end.
    layer().Start("down");
    layer().Nightlight(0.02 * 2.5);  // three seconds
    EXPECT_EQ(engine->Modes.current(), Mode::None);
    EXPECT_TRUE(layer().NightlightOn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !layer().NightlightOn() && !engine->Output.Fading(); }, 30000));
    n = calls().size();
    engine->Output.Refresh(true);
    EXPECT_EQ(coloursSince(n).value(0), QStringList{"000000"});
    // Another change cancels one under way.
    layer().Nightlight(10);
    layer().SendFormat("R");
    EXPECT_FALSE(layer().NightlightOn());
    EXPECT_TRUE(refusal([&] { layer().Nightlight(0); }).contains("0,05 až 600"));
    // Kept in [Colour] when set; at its default the file is as it was before there was one.
    engine->Output.TransitionMs = 700;
    EXPECT_TRUE(engine->SettingsLines().contains("Transition=700"));
    engine->Output.TransitionMs = 0;
    EXPECT_FALSE(engine->SettingsLines().join('\n').contains("Transition="));
}

// A stop that fades, with "Po Stop zhasnout": the strip goes dark through the fade and is let
// go once it is dark, not before; a state sent during the fade keeps the strip.
TEST_F(PresetsTest, AStopThatFadesLetsTheStripGoOnceItIsDark)
{
    startWithColours();
    engine->Output.setLedNumber("1");
    engine->Output.OffFormat = "0";
    engine->Output.StopOff = true;
    layer().SetRows({"I=1000", "R"});
    layer().Start("down");
    engine->Output.TransitionMs = 1500;  // long beside a step, so the fade is seen under way
    int n = calls().size();
    layer().Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls().mid(n).join('|').contains("SetLEDRelease"); }, 10000));
    const QStringList after = calls().mid(n);
    const qsizetype release = after.indexOf("c.xdll SetLEDRelease");
    QStringList colours;
    for (const QString& c : after.mid(0, release))
        if (c.startsWith("c.xdll SetLEDColors")) colours << c.section(' ', 2);
    ASSERT_GE(colours.size(), 3);
    EXPECT_EQ(colours.last(), "000000");  // dark, then let go
    EXPECT_NE(colours[colours.size() / 2], "000000");  // through the fade
    EXPECT_EQ(after.mid(release + 1).filter("SetLEDColors").size(), 0);

    layer().Start("down");
    n = calls().size();
    layer().Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls().mid(n).contains("c.xdll SetLED 0"); }, 10000));  // the off state, fading in
    ASSERT_TRUE(engine->Output.Fading());
    layer().SendFormat("R");  // the strip taken again within the fade
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine->Output.Fading(); }, 10000));
    QTest::qWait(3 * LedOutput::kRefreshMs);
    EXPECT_FALSE(calls().mid(n).contains("c.xdll SetLEDRelease"));
}
