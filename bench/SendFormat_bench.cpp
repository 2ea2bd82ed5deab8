// The cost of one LED state on its way out: the merge of keep marks, the hand-over to the
// plug-ins' thread (which calls a plug-in that does nothing) and the status panel, with
// the drawing deferred to the next paint as in the running program.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/WindowProgram.h"
#include "ui/FrmMain.h"
#include "engine/output/LedState.h"
#include "platform/AppPaths.h"
#include "platform/AudioIO.h"
#include "EngineForTests.h"

using namespace blinkora;

static void BM_MergeState(benchmark::State& state)
{
    std::string current = "11111111";
    const char* formats[] = {"????0000", "10101010"};
    std::size_t i = 0;
    for (auto _ : state) {
        MergeState(formats[i++ & 1], current, current);
        benchmark::DoNotOptimize(current.data());
    }
}
BENCHMARK(BM_MergeState);

static void BM_SendFormat(benchmark::State& state)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/Plugins");
    QFile::copy(TEST_PLUGIN_DIR "/Null.xdll", dir.path() + "/Plugins/Null.xdll");
    QFile::copy(SOURCE_DIR "/resources/Help.hlp.32", dir.path() + "/Help.hlp.32");
    SetProgramDirForTesting(dir.path());
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
    WindowProgram parts({"blinkora"});
    TMainForm& form = *parts.window();
    form.show();
    QApplication::processEvents();
    if (EngineForTests::of(parts.program).Output.Host.PluginList.size() != 1) state.SkipWithError("the null plug-in did not load");
    const char* formats[] = {"10101010", "0101????"};
    std::size_t i = 0;
    for (auto _ : state) form.SendFormat(formats[i++ & 1]);
    form.settingsPage->SendOff->setChecked(false);
    form.CloseFromSystem();
}
BENCHMARK(BM_SendFormat);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TAudioOut::SetFakeForTesting(true);  // the silent stream is not what is measured here
    TAudioIn::SetFakeForTesting(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
