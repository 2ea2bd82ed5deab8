// The outputs with no window: every shipped plug-in's settings as text (read, changed,
// refused, kept across a restart), the forms PlugIn= takes, two outputs on two LED ranges
// of one state, and a stuck output beside a live one.
#include <QFile>

#include "EngineFixture.h"
#include "engine/settings/SettingsFile.h"

namespace {
class OutputsTest : public EngineFixture {
protected:
    void TearDown() override
    {
        engine.reset();
        qunsetenv("RECORDER_DELAY_MS");
        qunsetenv("RECORDER_SLOW");
        EngineFixture::TearDown();
    }
    void copyShipped(const char* file)
    {
        QDir().mkpath(dir.path() + "/Plugins");
        ASSERT_TRUE(QFile::copy(QString(TEST_PLUGIN_DIR "/../../Plugins/") + file, dir.path() + "/Plugins/" + file)) << file;
    }
    void restart()
    {
        engine->Shutdown(dir.path() + "/Settings.ini");
        engine = std::make_unique<Engine>();
        engine->StartUp({});
    }
    QString settingsFile()
    {
        QFile f(dir.path() + "/Settings.ini");
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};
}  // namespace

// Each shipped plug-in: its keys described, a value changed and kept in its file (still
// there after a restart), a bad one refused with the reason and nothing changed.
TEST_F(OutputsTest, EveryShippedPluginsSettingsAreReadChangedRefusedAndKept)
{
    const struct {
        const char* file;
        const char* before;  // a line of its settings at first
        const char* change;
        const char* bad;
        const char* why;  // in the refusal
    } cases[] = {
        {"Network.xdll", "Protocol=E1.31", "Protocol=WLED", "Protocol=DMX", "Protocol je jedno z E1.31, Art-Net, DDP, WLED, ne „DMX“"},
        {"Ola.xdll", "Universe=1", "Universe=7", "Universe=-3", "Universe je celé číslo od 0 do 4000000, ne „-3“"},
        {"Gpio.xdll", "Chip=gpiochip0", "Lines=17,18,27", "Lines=17,x", "Lines jsou čísla linek"},
        {"SysfsLeds.xdll", "Root=/sys/class/leds", "LED1=input3::capslock", "LED2=/etc/passwd", "LED2 je jméno diody"},
        {"ParallelPort.xdll", "Device=/dev/parport0", "Device=/dev/parport1", "Port=1", "Neznámé nastavení „Port“; nastavení jsou Device"},
        {"Console.xdll", "", "", "Mode=1", "Konzole nemá žádná nastavení"},
    };
    for (const auto& c : cases) copyShipped(c.file);
    start({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CommandLayer& commands = engine->Commands;
        const QStringList before = commands.PluginSettings(c.file).split('\n', Qt::SkipEmptyParts);
        if (*c.before) {
            EXPECT_TRUE(before.contains(c.before)) << before.join('|').toStdString();
        }
        const QString info = commands.PluginSettingsInfo(c.file);
        for (const QString& line : before) EXPECT_TRUE(info.contains('\n' + line.section('=', 0, 0) + '\t') || info.startsWith(line.section('=', 0, 0) + '\t'));
        try {
            commands.SetPluginSettings(c.file, {c.bad});
            ADD_FAILURE() << "taken: " << c.bad;
        } catch (const CommandError& e) {
            EXPECT_EQ(e.kind(), CommandError::Kind::BadArgument);
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.why))) << e.what();
        }
        EXPECT_EQ(commands.PluginSettings(c.file).split('\n', Qt::SkipEmptyParts), before);
        if (*c.change) {
            commands.SetPluginSettings(c.file, {c.change});
            EXPECT_TRUE(commands.PluginSettings(c.file).split('\n').contains(c.change));
        }
    }
    // The network plug-in's further receivers and its range, checked as they are typed.
    for (const char* bad : {"Receivers=E1.31@10.0.0.1", "Receivers=DDP@", "Receivers=WLED@10.0.0.2@9-3", "Range=0-4"})
        EXPECT_THROW(engine->Commands.SetPluginSettings("Network.xdll", {bad}), CommandError) << bad;
    engine->Commands.SetPluginSettings("Network.xdll", {"Range=1-150", "Receivers=DDP@10.0.0.5@151-300;WLED@wled-2"});
    restart();
    EXPECT_TRUE(engine->Commands.PluginSettings("Network.xdll").contains("Receivers=DDP@10.0.0.5@151-300;WLED@wled-2\n"));
    for (const auto& c : cases) {
        if (*c.change) {
            EXPECT_TRUE(engine->Commands.PluginSettings(c.file).split('\n').contains(c.change)) << c.file;
        }
    }
    // A plug-in without the export: only its dialog sets it up.
    EXPECT_THROW(engine->Commands.PluginSettings("nope.xdll"), CommandError);
}

// PlugIn= finds its plug-in by a plain path, the stored doubled one, or the file name
// alone; one that finds none is said, the first plug-in runs, and the line is kept.
TEST_F(OutputsTest, PlugInTakesEveryFormOfThePathAndKeepsOneThatFindsNothing)
{
    addRecorders({"a.xdll", "b.xdll"});
    const QString folder = dir.path() + "/Plugins/";
    const struct {
        QString written;
        int current;
    } cases[] = {{folder + "b.xdll", 1}, {dir.path() + "//Plugins/b.xdll", 1}, {"b.xdll", 1}, {"B.XDLL", 1},
                 {dir.path() + "///Plugins//b.xdll", 1}, {folder + "sub/b.xdll", 0}, {"Network.xdll", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        QFile ini(dir.path() + "/Settings.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\r\nPlugIn=" + c.written.toLatin1() + "\r\n");
        ini.close();
        engine = std::make_unique<Engine>();
        engine->StartUp({});
        EXPECT_EQ(engine->Output.Host.PluginIndex, c.current);
        const bool found = c.current == 1;
        EXPECT_EQ(engine->Output.Missing, found ? QStringList{} : QStringList{c.written});
        engine->Shutdown(dir.path() + "/Settings.ini");
        const QString saved = settingsFile();
        EXPECT_TRUE(saved.contains("PlugIn=" + (found ? dir.path() + "//Plugins/b.xdll" : c.written) + "\r\n")) << saved.toStdString();
        engine.reset();
    }
}

// Two outputs on two LED ranges of one state: each gets its LEDs, states and colours,
// LED 5 being the second one's LED 1; kept in [Outputs] and back after a restart.
TEST_F(OutputsTest, TwoOutputsGetTheirOwnRangesOfEveryState)
{
    QDir().mkpath(dir.path() + "/Plugins");
    for (const char* name : {"a.xdll", "b.xdll"})
        ASSERT_TRUE(QFile::copy(TEST_PLUGIN_DIR "/ColourRecorder.xdll", dir.path() + "/Plugins/" + name));
    start({});
    engine->Output.Colouring.setGamma(1.0);
    for (const QStringList& refused : {QStringList{}, QStringList{"a.xdll", "a.xdll@1-4"}, QStringList{"a.xdll@4-1"}, QStringList{"c.xdll"}})
        EXPECT_THROW(engine->Commands.SetOutputs(refused), CommandError) << refused.join(',').toStdString();
    engine->Commands.SetOutputs({"a.xdll@1-4", "b.xdll@5-8"});
    const int n = int(calls().size());
    engine->Commands.SendFormat("RRRRGG10");
    engine->Output.Host.WaitDelivered(5000);
    QStringList got = calls().mid(n);
    got.sort();
    EXPECT_EQ(got.join('|').toStdString(),
              "a.xdll SetLED 1111|a.xdll SetLEDColors ff0000 ff0000 ff0000 ff0000|"
              "b.xdll SetLED 1110|b.xdll SetLEDColors 00ff00 00ff00 ff0000 000000");
    EXPECT_THROW(engine->Commands.ChoosePlugin("b.xdll"), CommandError);  // a further output already
    restart();
    EXPECT_TRUE(settingsFile().contains("[Outputs]\r\nRange1=1-4\r\nPlugIn2=" + dir.path() + "//Plugins/b.xdll\r\nRange2=5-8\r\n"));
    ASSERT_EQ(engine->Output.Host.Extras().size(), 1u);
    EXPECT_EQ(engine->Output.Host.Extras()[0].range, (LedRange{5, 8}));
    const int m = int(calls().size());
    engine->Commands.SendFormat("0000GGGG");
    engine->Output.Host.WaitDelivered(5000);
    EXPECT_TRUE(calls().mid(m).contains("b.xdll SetLED 1111"));
    // One output again: [Outputs] goes, and the file is as a file of one output was.
    engine->Commands.SetOutputs({"a.xdll"});
    engine->Shutdown(dir.path() + "/Settings.ini");
    EXPECT_FALSE(settingsFile().contains("[Outputs]"));
}

// One output stuck in its calls: the other keeps its pace, every state in order.
TEST_F(OutputsTest, AStuckOutputHoldsUpNoOther)
{
    qputenv("RECORDER_DELAY_MS", "400");
    qputenv("RECORDER_SLOW", "b.xdll");
    start({"a.xdll", "b.xdll"});
    engine->Commands.SetOutputs({"a.xdll", "b.xdll"});
    engine->Output.Host.WaitDelivered(2000);  // the state sent again to both, taken
    // The log as it is now (calls() would wait for the stuck one).
    auto logged = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList{};
    };
    const int n = int(logged().size());
    QStringList sent;
    for (int i = 0; i < 8; ++i) {
        sent << QString(8, '0').replace(i, 1, '1');
        engine->Commands.SendFormat(sent.last().toStdString());
        QTest::qWait(10);
    }
    QStringList fast;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        fast.clear();
        for (const QString& c : logged().mid(n))
            if (c.startsWith("a.xdll SetLED ")) fast << c.section(' ', 2);
        return fast.size() == 8;
    }, 300)) << fast.join(' ').toStdString();
    EXPECT_EQ(fast, sent);
    EXPECT_LE(logged().mid(n).filter("b.xdll SetLED").size(), 1);
    EXPECT_EQ(calls().filter("Overlap").size(), 0);
}
