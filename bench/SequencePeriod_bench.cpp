// The step period of a light show: "I=50" played for a number of steps, measured on the
// times at which the plug-in receives each format.
#include <dlfcn.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "app/WindowProgram.h"
#include "ui/FrmMain.h"
#include "platform/AudioIO.h"

using namespace blinkora;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TAudioOut::SetFakeForTesting(true);  // the silent stream is not what is measured here
    TAudioIn::SetFakeForTesting(true);
    const int steps = argc > 1 ? std::atoi(argv[1]) : 200;
    const unsigned period = argc > 2 ? unsigned(std::atoi(argv[2])) : 50;

    bench::TimingFolder folder;
    WindowProgram parts({"blinkora"});
    TMainForm& form = *parts.window();
    form.show();
    form.customPage->Sestava->clear();
    form.customPage->Sestava->addItems({QString("I=%1").arg(period), "10101010", "01010101"});

    form.customPage->PrehratDoluClick();
    bench::wait(int(period) * steps + int(period) / 2);
    form.StopAll();

    const long long* t = nullptr;
    const int n = folder.Times(&t);
    if (n < 0) {
        std::fprintf(stderr, "the timing plug-in is not loaded\n");
        return 1;
    }
    std::vector<double> periods;
    for (int i = 1; i < n; ++i) periods.push_back(double(t[i] - t[i - 1]) / 1e6);
    if (periods.size() < 2) return 1;
    double mean = 0;
    for (double p : periods) mean += p;
    mean /= double(periods.size());
    std::vector<double> deviation;
    for (double p : periods) deviation.push_back(std::fabs(p - period));
    std::sort(deviation.begin(), deviation.end());
    const double p99 = deviation[std::size_t(std::ceil(0.99 * double(deviation.size()))) - 1];
    const std::string at = "I=" + std::to_string(period);
    bench::Report("sequence at " + at + ": mean step period (" + std::to_string(periods.size()) + " steps)",
                  bench::Format("%.3f ms", mean), "I ± 1 ms", std::fabs(mean - period) <= 1);
    bench::Report("sequence at " + at + ": p99 |period − I|", bench::Format("%.3f ms", p99), "< 5 ms", p99 < 5);
    bench::Report("sequence at " + at + ": largest |period − I|", bench::Format("%.3f ms", deviation.back()), "-", true);
    form.settingsPage->SendOff->setChecked(false);
    form.CloseFromSystem();
    return 0;
}
