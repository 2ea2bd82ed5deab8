// The latency from a key press to the plug-in's SetLED, in the keyboard mode with the
// default lines: presses of A at random moments against the 20 ms poll, injected with
// XTest on the X server (needs an X display: run it through bench/on_desktop.py), or with
// "kernel" written as a kernel input device writes them, into a recorded device (a pipe)
// that the kernel source reads, as in a Wayland session.
//   bench_key_latency [PRESSES] [kernel]
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "app/WindowProgram.h"
#include "ui/FrmMain.h"
#include "platform/AudioIO.h"
#include "EngineForTests.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <string>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace blinkora;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");  // the window itself is not needed; the keys come from DISPLAY
    QApplication app(argc, argv);
    TAudioOut::SetFakeForTesting(true);  // the silent stream is not what is measured here
    TAudioIn::SetFakeForTesting(true);
    const int presses = argc > 1 ? std::atoi(argv[1]) : 120;
    const bool kernel = argc > 2 && std::string(argv[2]) == "kernel";
    QTemporaryDir devices;
    const QByteArray device = QFile::encodeName(devices.path() + "/event0");
    Display* x = nullptr;
    if (kernel) {
        qputenv("XDG_SESSION_TYPE", "wayland");
        ::mkfifo(device.constData(), 0600);
    } else if (!(x = XOpenDisplay(nullptr))) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    bench::TimingFolder folder;
    WindowProgram parts({"blinkora"});
    TMainForm& form = *parts.window();
    form.keyboardPage->ZhasnoutTime->setText("0");  // no off ticks: every SetLED is a key's
    EngineForTests::of(parts.program).Keyboard.Devices = devices.path();
    EngineForTests::of(parts.program).Keyboard.Layout = "us";
    form.keyboardPage->StartKeyboardClick();
    const int pipe = kernel ? ::open(device.constData(), O_WRONLY | O_NONBLOCK) : -1;

    auto results = [&](const long long** t) { return folder.Times(t); };
    const long long* none = nullptr;
    if (results(&none) < 0) return 1;
    const KeyCode a = x ? XKeysymToKeycode(x, XK_a) : 0;
    auto press = [&] {
        if (kernel) {
            input_event e[4] = {};
            e[0].type = e[2].type = EV_KEY;
            e[0].code = e[2].code = KEY_A;
            e[0].value = 1;
            e[1].type = e[3].type = EV_SYN;
            [[maybe_unused]] const ssize_t n = ::write(pipe, e, sizeof e);
            return;
        }
        XTestFakeKeyEvent(x, a, True, 0);
        XTestFakeKeyEvent(x, a, False, 0);
        XFlush(x);
    };
    const std::string source = kernel ? " (kernel devices)" : "";
    std::mt19937 random(7);
    // 40 phases: every millisecond of the 20 ms poll twice, so no phase is favoured.
    std::uniform_int_distribution<int> phase(0, 39);
    std::vector<double> latency;
    for (int i = 0; i < presses; ++i) {
        bench::wait(phase(random) + 25);
        const long long* t = nullptr;
        const int before = results(&t);
        const long long sent = bench::now();
        press();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (results(&t) > before) loop.quit();
        });
        poll.setTimerType(Qt::PreciseTimer);
        poll.start(1);
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
        if (results(&t) > before) latency.push_back(double(t[before] - sent) / 1e6);
    }
    std::sort(latency.begin(), latency.end());
    bench::Report("key presses seen" + source, std::to_string(latency.size()) + " of " + std::to_string(presses), "all",
                  latency.size() == std::size_t(presses));
    if (!latency.empty()) {
        const double median = latency[latency.size() / 2];
        bench::Report("key press" + source + " to SetLED, median", bench::Format("%.2f ms", median), "≤ 12 ms", median <= 12);
        bench::Report("key press" + source + " to SetLED, maximum", bench::Format("%.2f ms", latency.back()), "≤ 22 ms",
                      latency.back() <= 22);
    }
    form.settingsPage->SendOff->setChecked(false);
    form.CloseFromSystem();
    if (x) XCloseDisplay(x);
    if (pipe >= 0) ::close(pipe);
    return latency.size() == std::size_t(presses) ? 0 : 1;
}
