// The delay from a beat reaching the sound input to the plug-in's SetLED of the TEP line,
// in the music mode with "1 TEP > 0;". A second stream plays a click every 500 ms (120
// BPM) into the sink whose monitor is the default input; the moment a click is heard is
// the time it was written plus the playback stream's own latency. Needs a PulseAudio
// server (run it through bench/on_desktop.py).
#include <QApplication>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "Player.h"
#include "app/WindowProgram.h"
#include "ui/FrmMain.h"
#include "EngineForTests.h"

using namespace blinkora;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int clicks = argc > 1 ? std::atoi(argv[1]) : 40;

    pa_simple* player = bench::OpenPlayer("clicks");
    if (!player) return 1;
    std::atomic<bool> quit{false};
    std::mutex heardMutex;
    std::vector<long long> heard;
    std::thread generator([&] {
        std::vector<std::int16_t> chunk(220);  // 5 ms
        int chunkIndex = 0;
        int played = 0;
        while (!quit) {
            const int inBeat = chunkIndex % 100;  // 100 chunks: 500 ms
            if (inBeat == 0 && played < clicks) {
                const pa_usec_t latency = pa_simple_get_latency(player, nullptr);
                std::lock_guard<std::mutex> lock(heardMutex);
                heard.push_back(bench::now() + (long long)latency * 1000);
                ++played;
            }
            for (int j = 0; j < int(chunk.size()); ++j) {
                const int t = inBeat * 220 + j;
                chunk[std::size_t(j)] = played <= clicks && inBeat < 2
                                            ? std::int16_t(30000 * std::exp(-t / 100.0) * std::sin(2 * M_PI * 1000 * t / 44100))
                                            : 0;
            }
            ++chunkIndex;
            pa_simple_write(player, chunk.data(), chunk.size() * 2, nullptr);
        }
    });

    bench::TimingFolder folder;
    WindowProgram parts({"blinkora"});
    TMainForm& form = *parts.window();
    EngineForTests::of(parts.program).Music.loadLines({"1 TEP > 0;"});
    form.musicPage->StartByMusicClick();
    const long long* none = nullptr;
    if (folder.Times(&none) < 0) return 1;
    bench::wait(clicks * 500 + 1500);
    quit = true;
    generator.join();
    pa_simple_free(player);

    const long long* t = nullptr;
    const int n = folder.Times(&t);
    std::vector<double> delays;
    int matched = 0;
    // Each click from the sixth on (the tracker has found the tempo) against the SetLED
    // nearest to it.
    for (std::size_t c = 5; c < heard.size(); ++c) {
        double best = 1e9;
        for (int i = 0; i < n; ++i) {
            const double d = double(t[i] - heard[c]) / 1e6;
            if (std::fabs(d) < std::fabs(best)) best = d;
        }
        if (std::fabs(best) < 250) {
            delays.push_back(best);
            ++matched;
        }
    }
    std::sort(delays.begin(), delays.end());
    const int judged = int(heard.size()) - 5;
    bench::Report("beats flashed (after the first five)", std::to_string(matched) + " of " + std::to_string(judged),
                  "all", matched == judged);
    if (!delays.empty()) {
        const double median = delays[delays.size() / 2];
        bench::Report("beat to the TEP line's SetLED, median", bench::Format("%.1f ms", median), "< 50 ms", median < 50);
        bench::Report("beat to the TEP line's SetLED, maximum", bench::Format("%.1f ms", delays.back()), "-", true);
    }
    form.settingsPage->SendOff->setChecked(false);
    form.CloseFromSystem();
    return 0;
}
