// The latency from a key press on the X server to the plug-in's SetLED, in the keyboard
// mode with the default lines: presses of A injected with XTest at random moments
// against the 20 ms poll. Needs an X display (bench/key_latency.py starts one).
#include <dlfcn.h>
#include <time.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "app/FrmMain.h"
#include "platform/AppPaths.h"
#include "platform/AudioIO.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace blinkora;

static long long now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");  // the window itself is not needed; the keys come from DISPLAY
    QApplication app(argc, argv);
    TAudioOut::SetFakeForTesting(true);  // the silent stream is not what is measured here
    TAudioIn::SetFakeForTesting(true);
    const int presses = argc > 1 ? std::atoi(argv[1]) : 120;
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/Plugins");
    const QString plugin = dir.path() + "/Plugins/Timing.xdll";
    QFile::copy(BENCH_PLUGIN_DIR "/Timing.xdll", plugin);
    QFile::copy(SOURCE_DIR "/resources/Help.hlp.32", dir.path() + "/Help.hlp.32");
    SetProgramDirForTesting(dir.path());
    TMainForm form({"blinkora"});
    form.ZhasnoutTime->setText("0");  // no off ticks: every SetLED is a key's
    form.StartKeyboardClick();

    void* handle = dlopen(plugin.toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    auto results = handle ? reinterpret_cast<int (*)(const long long**)>(dlsym(handle, "TimingResults")) : nullptr;
    if (!results) return 1;
    const KeyCode a = XKeysymToKeycode(x, XK_a);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> phase(0, 40);
    std::vector<double> latency;
    for (int i = 0; i < presses; ++i) {
        QEventLoop wait;
        // A precise timer: a coarse one would line its wake-ups up with the poll's.
        QTimer::singleShot(phase(random) + 25, Qt::PreciseTimer, &wait, &QEventLoop::quit);
        wait.exec();
        const long long* t = nullptr;
        const int before = results(&t);
        const long long sent = now();
        XTestFakeKeyEvent(x, a, True, 0);
        XTestFakeKeyEvent(x, a, False, 0);
        XFlush(x);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (results(&t) > before) loop.quit();
        });
        poll.start(0);
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
        if (results(&t) > before) latency.push_back(double(t[before] - sent) / 1e6);
    }
    std::sort(latency.begin(), latency.end());
    std::printf("%-44s %10s %10s\n", "figure", "value", "target");
    std::printf("%-44s %10zu %10d\n", "key presses seen", latency.size(), presses);
    if (!latency.empty()) {
        std::printf("%-44s %7.2f ms %10s\n", "key press to SetLED, median", latency[latency.size() / 2], "<= 12 ms");
        std::printf("%-44s %7.2f ms %10s\n", "key press to SetLED, maximum", latency.back(), "<= 22 ms");
        std::printf("%-44s %7.2f ms\n", "key press to SetLED, minimum", latency.front());
    }
    form.SendOff->setChecked(false);
    form.close();
    dlclose(handle);
    XCloseDisplay(x);
    return latency.size() == std::size_t(presses) ? 0 : 1;
}
