// How the cost grows with the work: one state at 8, 512 and 4,096 LEDs on its way to the
// plug-in and drawn on a strip of that many LEDs; one KEY pass over 10, 1,000 and 10,000
// lines; a scheme file of 100,000 rows loaded (by the engine, and into the window's list)
// and Settings.ini saved with it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "engine/modes/ConditionRules.h"
#include "engine/effects/Effects.h"
#include "engine/Engine.h"
#include "engine/settings/SchemeFile.h"
#include "platform/AppPaths.h"
#include "platform/AudioIO.h"
#include "app/WindowProgram.h"
#include "ui/FrmMain.h"
#include "ui/LedPainter.h"

using namespace blinkora;

namespace {

// An engine on a program folder with the plug-in that does nothing.
struct Folder {
    QTemporaryDir dir;
    Folder()
    {
        QDir().mkpath(dir.path() + "/Plugins");
        QFile::copy(TEST_PLUGIN_DIR "/Null.xdll", dir.path() + "/Plugins/Null.xdll");
        QFile::copy(SOURCE_DIR "/resources/Help.hlp.32", dir.path() + "/Help.hlp.32");
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
    }
    QString path() const { return dir.path() + "/"; }
};

// The engine's plug-in is the one that takes colours and does nothing with them.
void withColourPlugin(Folder& folder, Engine& engine, benchmark::State& state)
{
    QFile::remove(folder.path() + "Plugins/Null.xdll");
    QFile::copy(TEST_PLUGIN_DIR "/NullColours.xdll", folder.path() + "Plugins/NullColours.xdll");
    engine.Output.LoadPlugins(folder.path());
    if (!engine.Output.Host.WantsColours()) state.SkipWithError("the plug-in of colours did not load");
}

std::string alternating(int leds, int phase)
{
    std::string s(std::size_t(leds), '0');
    for (int k = phase; k < leds; k += 2) s[std::size_t(k)] = '1';
    return s;
}

QStringList manyRows(int n)
{
    QStringList rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) rows << (i % 10 == 0 ? QString("I=%1").arg(i % 500) : QString::fromStdString(alternating(8, i & 1)));
    return rows;
}

}  // namespace

static void BM_SendFormatLeds(benchmark::State& state)
{
    Folder folder;
    Engine engine;
    engine.Output.LoadPlugins(folder.path());
    if (engine.Output.Host.PluginList.size() != 1) state.SkipWithError("the null plug-in did not load");
    const int leds = int(state.range(0));
    const std::string formats[] = {alternating(leds, 0), alternating(leds, 1).replace(0, std::size_t(leds / 2), std::size_t(leds / 2), '?')};
    std::size_t i = 0;
    for (auto _ : state) engine.Output.SendFormat(formats[i++ & 1]);
}
BENCHMARK(BM_SendFormatLeds)->Arg(8)->Arg(512)->Arg(4096);

// The same with a plug-in that takes colours: every LED's colour worked out from the
// colour list (one entry a LED, as a strip has) and handed over with the state.
static void BM_ColourStateLeds(benchmark::State& state)
{
    Folder folder;
    Engine engine;
    withColourPlugin(folder, engine, state);
    const int leds = int(state.range(0));
    const char* names[] = {"clLime", "$000080FF", "clWhite", "clBlue", "clBtnFace", ""};
    engine.Output.Colors.clear();
    for (int k = 0; k < leds; ++k) engine.Output.Colors << names[k % 6];
    const std::string formats[] = {alternating(leds, 0), alternating(leds, 1)};
    std::size_t i = 0;
    for (auto _ : state) engine.Output.SendFormat(formats[i++ & 1]);
}
BENCHMARK(BM_ColourStateLeds)->Arg(8)->Arg(512)->Arg(4096);

// A state of palette letters and levels (a colour chase on a strip) to a plug-in that takes
// colours: each LED's colour from the palette or the list at its level, and the state of
// 0 and 1 for SetLED.
static void BM_PaletteStateLeds(benchmark::State& state)
{
    Folder folder;
    Engine engine;
    withColourPlugin(folder, engine, state);
    const int leds = int(state.range(0));
    const char cycle[] = "RGBWYr5g0C9b1M";
    std::string formats[2] = {std::string(std::size_t(leds), '0'), std::string(std::size_t(leds), '0')};
    for (int k = 0; k < leds; ++k) {
        formats[0][std::size_t(k)] = cycle[k % 14];
        formats[1][std::size_t(k)] = cycle[(k + 1) % 14];
    }
    std::size_t i = 0;
    for (auto _ : state) engine.Output.SendFormat(formats[i++ & 1]);
}
BENCHMARK(BM_PaletteStateLeds)->Arg(1000);

// A frame of an effect to a plug-in that takes colours, 1,000 LEDs: steady; during a fade
// from a look held still (a state changed); and during a crossfade from a rainbow that
// goes on drawing under it. The transition's own cost is the difference.
namespace {
void frames(benchmark::State& state, int fade)
{
    Folder folder;
    Engine engine;
    withColourPlugin(folder, engine, state);
    const int leds = 1000;
    engine.Output.setLedNumber(QString::number(leds));
    std::vector<std::uint8_t> rgb[2] = {std::vector<std::uint8_t>(3 * leds, 40), std::vector<std::uint8_t>(3 * leds, 200)};
    const std::string lit(std::size_t(leds), '1');
    engine.Output.SendFrame(lit, rgb[1]);
    if (fade == 1) engine.Output.BeginTransition(2000000000);
    if (fade == 2) {
        QString why;
        engine.Output.BeginTransition(2000000000, [e = *ParseEffect("E=rainbow", &why), t = 0.0](int n, std::vector<std::uint8_t>& out) mutable {
            std::string l(std::size_t(n), '0');
            out.assign(3 * std::size_t(n), 0);
            DrawEffect(e, t += 10, {}, n, out, l);
        });
    }
    std::size_t i = 0;
    for (auto _ : state) engine.Output.SendFrame(lit, rgb[i++ & 1]);
    if (fade && !engine.Output.Fading()) state.SkipWithError("the fade ended");
}
}  // namespace
static void BM_FrameSteady(benchmark::State& state) { frames(state, 0); }
BENCHMARK(BM_FrameSteady);
static void BM_FrameFading(benchmark::State& state) { frames(state, 1); }
BENCHMARK(BM_FrameFading);
static void BM_FrameCrossfade(benchmark::State& state) { frames(state, 2); }
BENCHMARK(BM_FrameCrossfade);

// One frame of each effect of the table, at 150 and 1,000 LEDs, at a moving time.
namespace {
const bool effectFrames = [] {
    for (const EffectDef& d : EffectTable())
        for (int leds : {150, 1000})
            benchmark::RegisterBenchmark(("BM_EffectFrame/" + std::string(d.name) + "/" + std::to_string(leds)).c_str(),
                                         [&d, leds](benchmark::State& state) {
                                             QString why;
                                             const auto e = ParseEffect(std::string("E=") + d.name, &why);
                                             std::vector<std::uint8_t> rgb;
                                             std::string lit;
                                             EffectInputs in;
                                             in.values[int(RuleValue::BAS)] = 70;
                                             double ms = 0;
                                             for (auto _ : state) {
                                                 DrawEffect(*e, ms += 10, in, leds, rgb, lit);
                                                 benchmark::DoNotOptimize(rgb.data());
                                             }
                                         });
    return true;
}();
}  // namespace

static void BM_StripPaintLeds(benchmark::State& state)
{
    const int leds = int(state.range(0));
    const StripGeometry g = ExternalStrip(20 * leds + 15);
    QImage image(g.width, g.height, QImage::Format_RGB32);
    LedOutput output;
    const char* names[] = {"clLime", "$000080FF", "clWhite", "clBlue"};
    output.Colors.clear();
    for (int k = 0; k < leds; ++k) output.Colors << names[k % 4];
    const std::string format = alternating(leds, 0);
    std::vector<std::uint8_t> rgb;
    for (auto _ : state) {
        QPainter p(&image);
        output.ScreenColours(format, rgb);
        DrawLedStrip(p, g, format, leds, rgb, Qt::black);
    }
}
BENCHMARK(BM_StripPaintLeds)->Arg(8)->Arg(512)->Arg(4096);

static void BM_KeyPassLines(benchmark::State& state)
{
    Folder folder;
    Engine engine;
    engine.Output.LoadPlugins(folder.path());
    QStringList lines;
    const auto& defaults = DefaultKeyLines();
    for (int i = 0; i < state.range(0); ++i) lines << QString::fromStdString(defaults[std::size_t(i) % defaults.size()]);
    engine.Keyboard.setLines(lines);
    std::vector<std::string> evaluated;
    for (const QString& l : lines) evaluated.push_back(l.toStdString());
    for (auto _ : state)
        for (const std::string& line : evaluated) engine.Keyboard.EvaluateKeyLine(line, 65);
}
BENCHMARK(BM_KeyPassLines)->Arg(10)->Arg(1000)->Arg(10000);

static void BM_LoadScheme100k(benchmark::State& state)
{
    Folder folder;
    const QString file = folder.path() + "Big.cl";
    WriteSchemeFile(file, manyRows(100000));
    Engine engine;
    for (auto _ : state) engine.Sequence.loadRows(ReadSchemeFile(file));
}
BENCHMARK(BM_LoadScheme100k)->Unit(benchmark::kMillisecond);

static void BM_LoadScheme100kIntoTheWindow(benchmark::State& state)
{
    Folder folder;
    SetProgramDirForTesting(folder.dir.path());
    QDir().mkpath(folder.path() + "Schemes");
    WriteSchemeFile(folder.path() + "Schemes/Big.cl", manyRows(100000));
    WindowProgram parts({"blinkora"});
    TMainForm& form = *parts.window();
    form.customPage->OpenSchemeFolder();
    form.customPage->SestavyFB->setCurrentRow(0);
    for (auto _ : state) form.customPage->NahratJakoSestavuClick();
    if (form.customPage->Sestava->count() != 100000) state.SkipWithError("the rows did not arrive");
    form.settingsPage->SendOff->setChecked(false);
    form.CloseFromSystem();
    SetProgramDirForTesting({});
}
BENCHMARK(BM_LoadScheme100kIntoTheWindow)->Unit(benchmark::kMillisecond);

static void BM_SaveSettings100k(benchmark::State& state)
{
    Folder folder;
    Engine engine;
    engine.Sequence.loadRows(manyRows(100000));
    for (auto _ : state) engine.SaveSettings(folder.path() + "Settings.ini");
}
BENCHMARK(BM_SaveSettings100k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TAudioOut::SetFakeForTesting(true);
    TAudioIn::SetFakeForTesting(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
