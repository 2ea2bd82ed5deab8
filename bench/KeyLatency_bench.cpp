// The latency from a key press on the X server to the plug-in's SetLED, in the keyboard
// mode with the default lines: presses of A injected with XTest at random moments
// against the 20 ms poll. Needs an X display (run it through bench/on_desktop.py).
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "ui/FrmMain.h"
#include "platform/AudioIO.h"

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
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    bench::TimingFolder folder;
    TMainForm form({"blinkora"});
    form.keyboardPage->ZhasnoutTime->setText("0");  // no off ticks: every SetLED is a key's
    form.keyboardPage->StartKeyboardClick();

    auto results = [&](const long long** t) { return folder.Times(t); };
    const long long* none = nullptr;
    if (results(&none) < 0) return 1;
    const KeyCode a = XKeysymToKeycode(x, XK_a);
    std::mt19937 random(7);
    // 40 phases: every millisecond of the 20 ms poll twice, so no phase is favoured.
    std::uniform_int_distribution<int> phase(0, 39);
    std::vector<double> latency;
    for (int i = 0; i < presses; ++i) {
        bench::wait(phase(random) + 25);
        const long long* t = nullptr;
        const int before = results(&t);
        const long long sent = bench::now();
        XTestFakeKeyEvent(x, a, True, 0);
        XTestFakeKeyEvent(x, a, False, 0);
        XFlush(x);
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
    bench::Report("key presses seen", std::to_string(latency.size()) + " of " + std::to_string(presses), "all",
                  latency.size() == std::size_t(presses));
    if (!latency.empty()) {
        const double median = latency[latency.size() / 2];
        bench::Report("key press to SetLED, median", bench::Format("%.2f ms", median), "≤ 12 ms", median <= 12);
        bench::Report("key press to SetLED, maximum", bench::Format("%.2f ms", latency.back()), "≤ 22 ms",
                      latency.back() <= 22);
    }
    form.settingsPage->SendOff->setChecked(false);
    form.CloseFromSystem();
    XCloseDisplay(x);
    return latency.size() == std::size_t(presses) ? 0 : 1;
}
