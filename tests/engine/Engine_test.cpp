#include "engine/Engine.h"
#include "engine/settings/SettingsKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "engine/EngineFixture.h"
#include "engine/modes/ModeTable.h"
#include "engine/output/LedState.h"
#include "engine/output/PluginCrash.h"
#include "engine/settings/SettingsFile.h"
#include "engine/settings/SchemeFile.h"
#include "engine/settings/TextLines.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/KeyState.h"

using namespace blinkora;

namespace {

// The engine alone on a program folder of its own with the recording plug-in.
class EngineTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString log = dir.path() + "/calls.log";
    Engine engine;

    void SetUp() override
    {
        qputenv("RECORDER_LOG", log.toUtf8());
        QDir().mkpath(dir.path() + "/Plugins");
        ASSERT_TRUE(QFile::copy(TEST_PLUGIN_DIR "/Recorder.xdll", dir.path() + "/Plugins/rec.xdll"));
        engine.Output.LoadPlugins(dir.path() + "/");
        engine.Output.InitCurrentFormat();
        ASSERT_EQ(engine.Output.Host.PluginList.size(), 1u);
    }
    // The states the plug-in received.
    QStringList sent()
    {
        engine.Output.Host.WaitDelivered(5000);
        QFile f(log);
        QStringList out;
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QString& line : SplitLines(QString::fromUtf8(f.readAll())))
            if (line.startsWith("rec.xdll SetLED ")) out << line.mid(16);
        return out;
    }
};

}  // namespace

TEST_F(EngineTest, TheSequencePlaysOnItsOwnTimerWithNoWindow)
{
    int followed = 0;
    QObject::connect(&engine.Output, &LedOutput::stateSent, [&] { ++followed; });
    engine.Sequence.loadRows({"I=20", "1?10", "0101"});
    ASSERT_TRUE(engine.Sequence.Play(TPlayDirection::Down));
    EXPECT_EQ(engine.Modes.current(), Mode::Custom);
    QTest::qWait(130);
    engine.Modes.StopAll();
    EXPECT_EQ(engine.Modes.current(), Mode::None);
    const QStringList states = sent();
    ASSERT_GE(states.size(), 4);
    // The "?" keeps the LED as the state before left it: dark at first, then lit.
    EXPECT_EQ(states.mid(0, 4), (QStringList{"1010", "0101", "1110", "0101"}));
    EXPECT_EQ(followed, states.size());  // every state was told to whoever follows
    const int n = states.size();
    QTest::qWait(60);
    EXPECT_EQ(sent().size(), n);  // stopped
    // An empty list does not start.
    engine.Sequence.loadRows({});
    EXPECT_FALSE(engine.Sequence.Play(TPlayDirection::Up));
}

TEST_F(EngineTest, OneModeAtATimeAndTheCpuLinesOnTheirTicks)
{
    engine.CpuRam.loadLines({"11 CPU >= 0;", "00 RAM > 100;"});
    engine.Keyboard.GainText = "10";
    engine.Keyboard.Start();  // without a display: the off timer alone (said on standard error)
    EXPECT_TRUE(engine.Keyboard.StopKeyboardGain->Enabled());
    engine.CpuRam.Start();  // stops the keyboard mode first
    EXPECT_FALSE(engine.Keyboard.StopKeyboardGain->Enabled());
    EXPECT_FALSE(engine.Keyboard.KeyTmr->Enabled());
    EXPECT_EQ(engine.Modes.current(), Mode::CpuRam);
    const int before = sent().size();
    QTest::qWait(1100);
    engine.Modes.StopAll();
    const QStringList states = sent().mid(before);
    EXPECT_EQ(states, (QStringList{"11", "11"}));  // one per 500 ms tick
}

TEST_F(EngineTest, TheSettingsComeBackAsTheyWereSaved)
{
    const QString path = dir.path() + "/Settings.ini";
    engine.Output.setLedNumber("12");
    engine.Output.Colors = {"clRed", ""};
    engine.Sequence.loadRows({"I=5", ""});
    engine.Keyboard.GainText = "70";
    engine.Music.loadSetting(MusicSetting::Max, "500");
    engine.Window.Page = 3;
    engine.SaveSettings(path);
    Engine again;
    again.LoadSettings(path);
    again.Output.LoadPlugins(dir.path() + "/");
    again.Output.ChoosePlugin();  // the saved plug-in is the current one again
    EXPECT_EQ(again.Output.LedCount(), 12);
    EXPECT_EQ(again.Output.Colors, (QStringList{"clRed", ""}));
    EXPECT_EQ(again.Sequence.Rows(), (QStringList{"I=5", ""}));
    EXPECT_EQ(again.Keyboard.StopKeyboardGain->Interval(), 70u);
    EXPECT_EQ(again.Music.MaxValue(), 500);
    EXPECT_EQ(again.Window.Page, 3);
    EXPECT_EQ(again.SettingsLines().join('\n').toStdString(), engine.SettingsLines().join('\n').toStdString());
}

// Whatever a value holds, the file keeps it as one line: a line break in it can start no
// section or key of its own (the ways in refuse such values; the file holds even so).
TEST_F(EngineTest, AValueWithLineBreaksStaysOneLineOfTheFile)
{
    const QString path = dir.path() + "/Settings.ini";
    engine.Output.OffFormat = "00000000\r\n[Web]\r\nLan=1\r\nToken=planted\r\n[Settings]";
    engine.Output.setLedNumber(QString("8") + QChar(0x2028) + "[MQTT]" + QChar(0x2029) + "Enabled=1");
    engine.SaveSettings(path);
    Engine again;
    again.LoadSettings(path);
    EXPECT_FALSE(again.Web.Lan);
    EXPECT_NE(again.Web.Token, "planted");
    EXPECT_FALSE(again.Mqtt.Enabled);
    EXPECT_EQ(again.Output.OffFormat, "00000000  [Web]  Lan=1  Token=planted  [Settings]");
}

// The crash record is read only as the small plain file the program writes: a link (to
// another file, to /dev/zero), a FIFO that would hold the start for good, or a file too
// large is not read, and that is said.
TEST_F(EngineTest, TheCrashRecordIsReadOnlyAsASmallPlainFile)
{
    const QString record = dir.path() + "/PluginCrash";
    QFile plain(record);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("SetLED\n/p/Plugins/a.xdll\n");
    plain.close();
    const auto crash = ReadPluginCrash(record);
    ASSERT_TRUE(crash);
    EXPECT_EQ(crash->call, "SetLED");
    EXPECT_EQ(crash->file, "/p/Plugins/a.xdll");
    QFile::remove(record);
    EXPECT_FALSE(ReadPluginCrash(record));  // none: nothing said
    const auto planted = [&](const std::function<void()>& plant) {
        QFile::remove(record);
        plant();
        testing::internal::CaptureStderr();
        const auto got = ReadPluginCrash(record);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(got);
        EXPECT_NE(said.find("nečte se"), std::string::npos) << said;
    };
    planted([&] { ASSERT_TRUE(QFile::link("/dev/zero", record)); });
    planted([&] { ASSERT_EQ(::mkfifo(QFile::encodeName(record).constData(), 0600), 0); });
    planted([&] {
        QFile big(record);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write("SetLED\n" + QByteArray(100000, 'a') + "\n");
    });
    planted([&] {
        QFile victim(dir.path() + "/victim");
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("SetLED\n/p/Plugins/a.xdll\n");
        victim.close();
        ASSERT_TRUE(QFile::link(dir.path() + "/victim", record));
    });
}

TEST_F(EngineTest, TheLanguageOfTheFileIsKeptWhenItIsSavedAndNoneIsAdded)
{
    EXPECT_FALSE(engine.SettingsLines().join('\n').contains("Language"));
    const QString path = dir.path() + "/Settings.ini";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Main]\r\nLanguage=en\r\n");
    file.close();
    engine.LoadSettings(path);
    EXPECT_TRUE(engine.SettingsLines().contains("Language=en"));
}

// The palette is in the file only where the user changed it; an entry that is no colour
// gives the default.
TEST_F(EngineTest, ThePaletteKeepsOnlyTheColoursTheUserChanged)
{
    EXPECT_FALSE(engine.SettingsLines().join('\n').contains("Palette"));
    engine.Commands.SetPaletteColour("r", "#102030");
    engine.Commands.SetPaletteColour("W", "#FFEEDD");
    const QStringList lines = engine.SettingsLines();
    const qsizetype at = lines.indexOf("[Palette]");
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines.mid(at, 3), (QStringList{"[Palette]", "R=#102030", "W=#ffeedd"}));
    const QString path = dir.path() + "/Settings.ini";
    engine.SaveSettings(path);
    Engine again;
    again.LoadSettings(path);
    EXPECT_EQ(again.Output.palette()['R' - 'A'], 0x102030u);
    EXPECT_EQ(again.Output.palette()['W' - 'A'], 0xffeeddu);
    EXPECT_EQ(again.Output.palette()['G' - 'A'], 0x00ff00u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Palette]\r\nB=blue\r\nG=#00FF01\r\n");
    file.close();
    again.LoadSettings(path);
    EXPECT_EQ(again.Output.palette(), [] {
        Palette p = DefaultPalette();
        p['G' - 'A'] = 0x00ff01;
        return p;
    }());
    // Refused with the reason, and nothing changes.
    EXPECT_THROW(engine.Commands.SetPaletteColour("1", "#000000"), CommandError);
    EXPECT_THROW(engine.Commands.SetPaletteColour("RR", "#000000"), CommandError);
    EXPECT_THROW(engine.Commands.SetPaletteColour("R", "red"), CommandError);
    EXPECT_EQ(engine.Output.palette()['R' - 'A'], 0x102030u);
    engine.Commands.ResetPalette();
    EXPECT_EQ(engine.Output.palette(), DefaultPalette());
    EXPECT_FALSE(engine.SettingsLines().join('\n').contains("Palette"));
}

TEST_F(EngineTest, AStateOfMoreThan65536LedsIsRefusedOnEveryWayIn)
{
    engine.Output.SendFormat("1");
    const struct {
        std::string state;
        bool taken;
    } cases[] = {
        {std::string(kMaxLeds, '1'), true},
        {std::string(kMaxLeds + 1, '0'), false},
        {std::string(16 << 20, '1'), false},
        {[] {
             std::string s;
             for (std::size_t i = 0; i <= kMaxLeds; ++i) s += "\xc3\xa9";  // "é", one LED each
             return s;
         }(),
         false},
    };
    for (const auto& c : cases) {
        const std::string before = engine.Output.CurrentFormat;
        const int n = sent().size();
        if (c.taken) {
            engine.Output.SendFormat(c.state);
            EXPECT_EQ(sent().size(), n + 1);
            continue;
        }
        EXPECT_THROW(engine.Output.SendFormat(c.state), AppError) << c.state.size();
        EXPECT_EQ(engine.Output.CurrentFormat, before);
        EXPECT_EQ(sent().size(), n);  // the plug-in got nothing
    }
    // A light show with such a row says so once and plays on past it.
    engine.Sequence.loadRows({"I=10", QString(kMaxLeds + 1, '1'), "10"});
    QStringList errors;
    SetErrorReporter([&](const QString& msg) { return errors << msg, true; });
    ASSERT_TRUE(engine.Sequence.Play(TPlayDirection::Down));
    QTest::qWait(80);
    engine.Modes.StopAll();
    SetErrorReporter({});
    EXPECT_EQ(errors.size(), 1);
    EXPECT_GE(sent().count("10"), 3);
}

// Whoever runs the program, root included: a file nobody may write stays as it is and
// the save says why; a file that is replaced keeps its mode.
TEST_F(EngineTest, AReadOnlyFileIsLeftAloneAndAReplacedOneKeepsItsMode)
{
    const QString settings = dir.path() + "/Settings.ini", scheme = dir.path() + "/show.cl";
    const std::function<void()> saves[] = {[&] { engine.SaveSettings(settings); },
                                           [&] { WriteSchemeFile(scheme, {"1"}); }};
    const QString paths[] = {settings, scheme};
    for (int i = 0; i < 2; ++i) {
        for (const mode_t mode : {0444, 0400, 0600, 0640, 0604}) {
            QFile::remove(paths[i]);
            QFile f(paths[i]);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old\r\n");
            f.close();
            ASSERT_EQ(::chmod(QFile::encodeName(paths[i]).constData(), mode), 0);
            const bool readOnly = (mode & 0222) == 0;
            if (readOnly)
                EXPECT_THROW(saves[i](), AppError) << std::oct << mode;
            else
                saves[i]();
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll() == "old\r\n", readOnly) << paths[i].toStdString() << " " << std::oct << mode;
            struct stat st {};
            ::stat(QFile::encodeName(paths[i]).constData(), &st);
            EXPECT_EQ(st.st_mode & 07777, mode) << paths[i].toStdString();
        }
    }
    try {
        engine.SaveSettings(settings);  // still 0604 from the last round: saved
        ::chmod(QFile::encodeName(settings).constData(), 0444);
        engine.SaveSettings(settings);
        ADD_FAILURE();
    } catch (const AppError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8("jen pro čtení"))) << e.what();
    }
}

// Without a display the keys come from the kernel's devices: none at the start (said once),
// then a keyboard plugged in is heard, and still after a stop and a start.
TEST_F(EngineTest, AKeyboardPluggedInAfterTheStartIsHeard)
{
    const QString devices = dir.path() + "/input";
    QDir().mkpath(devices);
    KeyState::instance().ResetForTesting(false);
    engine.Keyboard.Devices = devices;
    engine.Keyboard.Layout = "us";
    engine.Keyboard.GainText = "0";
    engine.Keyboard.loadLines({"10 KEY = 65;"});
    QStringList errors;
    SetErrorReporter([&](const QString& msg) { return errors << msg, true; });
    engine.Keyboard.Start();
    const QString path = devices + "/event0";
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
    auto pressA = [&] {
        input_event e[2] = {};
        e[0].type = EV_KEY;
        e[0].code = KEY_A;
        e[0].value = 1;
        ASSERT_EQ(::write(fd, e, sizeof e), ssize_t(sizeof e));
    };
    for (int round = 0; round < 2; ++round) {
        const int n = sent().size();
        QTest::qWait(100);  // the device is found
        pressA();
        EXPECT_TRUE(QTest::qWaitFor([&] { return sent().mid(n).contains("10"); }, 2000)) << "round " << round;
        engine.Modes.StopAll();
        engine.Keyboard.Start();
    }
    engine.Modes.StopAll();
    ::close(fd);
    SetErrorReporter({});
    EXPECT_EQ(errors.size(), 1);  // no device at the first start, said once
    KeyState::instance().ResetForTesting(false);
}

class AutosaveTest : public EngineFixture {};

TEST_F(AutosaveTest, EveryChangeIsOnDiskAMomentLaterAndABurstIsOneSave)
{
    start();
    int saves = 0;
    SetSettingsWriterForTesting([&](QIODevice& file, const QByteArray& bytes) {
        ++saves;
        return file.write(bytes);
    });
    auto fileText = [] {
        QFile f(SettingsFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // Fifty changes at once, as the page or a script may make them: one save.
    for (int i = 0; i < 50; ++i) engine->Commands.SetRows({"I=10", QString::number(i) + "1"});
    EXPECT_EQ(saves, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saves > 0; }, 3000));
    QTest::qWait(Engine::kAutosaveMs * 2);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(fileText().contains("I=10\r\n491\r\n[><]"));
    // Lines, and a front's own change that it tells; nothing changed is not written again.
    engine->Commands.SetLines(Mode::Music, {"11 SND > 5;"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileText().contains("11 SND > 5;"); }, 3000));
    engine->Output.setLedNumber("150");
    engine->SettingsChanged();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileText().contains("Led_Count=150"); }, 3000));
    const int before = saves;
    engine->SettingsChanged();
    QTest::qWait(Engine::kAutosaveMs * 2);
    EXPECT_EQ(saves, before);
    // A save that fails is said once, not at every change, and the next change tries again.
    QStringList said;
    SetErrorReporter([&](const QString& m) {
        said << m;
        return true;
    });
    SetSettingsWriterForTesting([](QIODevice&, const QByteArray&) { return qint64(-1); });
    for (const char* row : {"1", "2"}) {
        engine->Commands.SetRows({row});
        QTest::qWait(Engine::kAutosaveMs * 2);
    }
    EXPECT_EQ(said.size(), 1);
    SetSettingsWriterForTesting({});
    engine->Commands.SetRows({"3"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileText().contains("[>Sestava<]\r\n3\r\n"); }, 3000));
    SetErrorReporter({});
    // After a quiet moment a change is on disk at the next turn of the event loop, not
    // 0.4 s later (a kill then loses nothing); one right after it comes with the burst's save.
    QTest::qWait(Engine::kAutosaveMs + 50);
    engine->Commands.SetRows({"4"});
    QCoreApplication::processEvents();
    EXPECT_TRUE(fileText().contains("[>Sestava<]\r\n4\r\n"));
    engine->Commands.SetRows({"5"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileText().contains("[>Sestava<]\r\n5\r\n"); }, 3000));
}

class BrokerSettingsTest : public EngineFixture {};

// [MQTT] is in the file only once the broker was set up; the password makes the file its
// owner's alone; every way in that sets it is checked, all or nothing.
TEST_F(BrokerSettingsTest, AreCheckedKeptAndTheirPasswordIsTheOwnersAlone)
{
    start();
    Engine& engine = *this->engine;
    EXPECT_FALSE(engine.SettingsLines().join('\n').contains("[MQTT]"));
    CommandLayer& c = engine.Commands;
    const struct {
        QStringList lines;
        const char* why;  // a part of the refusal
    } refused[] = {
        {{"Enabled=1", "Host="}, "Host"},
        {{"Host=a b"}, "„a b“"},
        {{"Port=0"}, "65535"},
        {{"Port=x"}, "„x“"},
        {{"Prefix=a/+/b"}, "„a/+/b“"},
        {{"Prefix=/a"}, "„/a“"},
        {{"TLS=yes"}, "„yes“"},
        {{"CaFile=/no/such.crt"}, "/no/such.crt"},
        {{"Colour=red"}, "Colour"},
        {{"Host"}, "KLÍČ=HODNOTA"},
        {{"Host=good", "Port=99999"}, "65535"},  // all or none: the good host is not kept
        // What would start lines of its own in Settings.ini, and what would not read back.
        {{"User=ha\r\n[Web]\r\nLan=1"}, "řídicí znak"},
        {{"Password=a\nb"}, "řídicí znak"},
        {{"Prefix=doma\r\n[Web]"}, "„doma"},
        {{"Prefix=doma\xe2\x80\xa8x"}, "řídicích"},
        {{"Password= tajne"}, "mezerou"},
    };
    for (const auto& r : refused) {
        const CommandOutcome out = CommandLayer::Run([&] { c.SetMqttText(r.lines); });
        EXPECT_FALSE(out.done) << r.lines.join(' ').toStdString();
        EXPECT_TRUE(out.message.contains(QString::fromUtf8(r.why))) << out.message.toStdString();
        EXPECT_EQ(engine.Mqtt, MqttSettings{});
    }
    const QString path = SettingsFile();
    c.SetMqttText({"Enabled=1", "Host=ha.local", "Port=8883", "User=ha", "Password=tajne", "TLS=1", "Prefix=doma/led"});
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);  // saved at once
    EXPECT_EQ(c.MqttText(), (QStringList{"Enabled=1", "Host=ha.local", "Port=8883", "User=ha", "PasswordSet=1", "TLS=1", "CaFile=",
                                         "Prefix=doma/led", "Discovery=1"}));
    Engine again;
    again.LoadSettings(path);
    EXPECT_EQ(again.Mqtt, engine.Mqtt);
    EXPECT_EQ(again.Mqtt.Password, "tajne");
}

// A frame is counted only while someone looks: without a looker no state reaches
// stateShown (nothing runs per frame), with one every burst ends on its last state.
class FramesTest : public EngineFixture {};

TEST_F(FramesTest, AreCountedOnlyWhileSomeoneLooks)
{
    start();
    CommandLayer& c = engine->Commands;
    int shown = 0;
    QObject::connect(&c, &CommandLayer::stateShown, [&] { ++shown; });
    for (const char* s : {"1000", "0100", "0010"}) c.SendFormat(s);
    QTest::qWait(50);
    EXPECT_EQ(shown, 0);
    bool looking = true;
    c.WantFrames([&] { return looking; });
    for (const char* s : {"1000", "0100", "0001"}) c.SendFormat(s);
    QTest::qWait(50);
    EXPECT_EQ(shown, 2);  // the first at once, the last of the burst a frame later
    looking = false;
    c.SendFormat("1111");
    QTest::qWait(50);
    EXPECT_EQ(shown, 2);
}


// Every control that Settings.ini keeps stands in it once, under the key the table of
// controls names (a key no row of the settings table keeps is made from the control).
TEST(ControlKeys, EveryControlsKeyIsOneKeyOfTheFile)
{
    for (const CommandRow& row : CommandTable()) {
        if (!row.control.settingsKey) continue;
        const QString whole = QString::fromLatin1(row.control.settingsKey);
        int found = 0;
        for (const SettingKey& k : settingKeys())
            if (whole == QString::fromLatin1(k.section) + "/" + QString::fromLatin1(k.key)) ++found;
        EXPECT_EQ(found, 1) << row.name;
    }
}

// Each row of the mode table stands apart from the others in everything a way in or a file
// finds it by, and every rule value a row allows is one the effects know.
TEST(ModeTableRows, AreApartInEverythingTheyAreFoundBy)
{
    Engine engine;
    QSet<int> modes, items, blocks;
    QSet<QString> names, extensions;
    for (const ModeRow& row : ModeTable()) {
        EXPECT_TRUE(int(row.mode) <= int(Mode::CpuRam) || int(row.mode) >= kFirstAddedMode) << row.navText;
        EXPECT_FALSE(modes.contains(int(row.mode))) << row.navText;
        EXPECT_FALSE(items.contains(row.playItem)) << row.navText;
        EXPECT_FALSE(blocks.contains(row.listBlock)) << row.navText;
        EXPECT_FALSE(extensions.contains(row.extension)) << row.navText;
        modes << int(row.mode);
        items << row.playItem;
        blocks << row.listBlock;
        extensions << row.extension;
        for (const ModeStart& s : row.starts) {
            EXPECT_FALSE(names.contains(s.name)) << s.name;
            names << s.name;
        }
        EXPECT_EQ(&RunnerView(row, engine), &row.runner(engine)) << row.navText;
        EXPECT_EQ(RunnerView(row, engine).mode(), row.mode) << row.navText;
        for (RuleValue v : row.rules) EXPECT_NE(RuleValueDefOf(v), nullptr) << row.navText << " " << int(v);
    }
    // A value is added once: its id and its name are its own.
    EXPECT_THROW(AddRuleValue({RuleValue::KEY, "KEY2", 0, 1, nullptr, nullptr}), std::logic_error);
    EXPECT_THROW(AddRuleValue({RuleValue(kRuleValues - 1), "BPM", 0, 1, nullptr, nullptr}), std::logic_error);
    EXPECT_THROW(AddRuleValue({RuleValue(kRuleValues), "NEW", 0, 1, nullptr, nullptr}), std::logic_error);
}
