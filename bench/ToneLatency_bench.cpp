// The delay from a tone reaching the sound input to the plug-in's first "11111111", in
// the music mode at its default settings with the lines "11111111 SND > 10;" and
// "00000000 SND < 10;" (dark between the tones). A second stream plays short tones into the
// sink whose monitor is the default input; the moment a tone is heard is the time it
// was written plus the playback stream's own latency. Needs a PulseAudio server
// (run it through bench/on_desktop.py).
#include <QApplication>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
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
    const int tones = argc > 1 ? std::atoi(argv[1]) : 30;

    pa_simple* player = bench::OpenPlayer("tone");
    if (!player) return 1;
    std::atomic<bool> toneWanted{false}, quit{false};
    std::atomic<long long> heardAt{0};
    std::thread generator([&] {
        std::vector<std::int16_t> chunk(220);  // 5 ms
        int toneLeft = 0;
        double phase = 0;
        while (!quit) {
            if (toneWanted.exchange(false)) {
                toneLeft = 60;  // 300 ms
                const pa_usec_t latency = pa_simple_get_latency(player, nullptr);
                heardAt = bench::now() + (long long)latency * 1000;
            }
            for (auto& s : chunk) {
                s = toneLeft > 0 ? std::int16_t(16000 * std::sin(phase)) : 0;
                phase += 2 * M_PI * 440 / 44100;
            }
            if (toneLeft > 0) --toneLeft;
            pa_simple_write(player, chunk.data(), chunk.size() * 2, nullptr);
        }
    });

    bench::TimingFolder folder;
    WindowProgram parts({"blinkora"});
    TMainForm& form = *parts.window();
    // Notes when the first loud buffer reaches the program, to tell the input's share of
    // the delay from the music tick's.
    std::atomic<long long> loudArrived{0};
    auto handler = EngineForTests::of(parts.program).Music.AudioIn1->OnBufferFilled;
    EngineForTests::of(parts.program).Music.AudioIn1->OnBufferFilled = [&](const char* data, int size) {
        const bool result = handler(data, size);
        if (EngineForTests::of(parts.program).Music.SoundLevel > 1000 && loudArrived == 0) loudArrived = bench::now();
        return result;
    };
    EngineForTests::of(parts.program).Commands.SetLines(Mode::Music, {"11111111 SND > 10;", "00000000 SND < 10;"});
    form.musicPage->StartByMusicClick();
    auto results = [&](const long long** t) { return folder.Times(t); };
    const long long* none = nullptr;
    if (results(&none) < 0) return 1;
    auto wait = bench::wait;
    wait(2500);  // the null sink and the recording settle
    std::vector<double> delays, arrivals;
    // The first lit state received at or after from, or -1.
    auto firstLit = [&](int from) {
        const long long* t = nullptr;
        const char* first = nullptr;
        const int n = results(&t);
        if (folder.Firsts(&first) < n) return -1;
        for (int k = from; k < n; ++k)
            if (first[k] == '1') return k;
        return -1;
    };
    for (int i = 0; i < tones; ++i) {
        const long long* t = nullptr;
        const int before = results(&t);
        loudArrived = 0;
        toneWanted = true;
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (firstLit(before) >= 0) loop.quit();
        });
        poll.start(1);
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        if (const int k = firstLit(before); k >= 0) {
            results(&t);
            delays.push_back(double(t[k] - heardAt) / 1e6);
            arrivals.push_back(double(loudArrived - heardAt) / 1e6);
        }
        wait(400 + (i * 37) % 50);  // silence: the dark line holds
    }
    quit = true;
    generator.join();
    pa_simple_free(player);
    std::sort(delays.begin(), delays.end());
    std::sort(arrivals.begin(), arrivals.end());
    bench::Report("tones heard", std::to_string(delays.size()) + " of " + std::to_string(tones), "all",
                  delays.size() == std::size_t(tones));
    if (!delays.empty()) {
        const double median = delays[delays.size() / 2];
        const double p95 = delays[std::min(delays.size() - 1, delays.size() * 95 / 100)];
        bench::Report("tone to first 11111111, median", bench::Format("%.1f ms", median), "<= 12 ms", median <= 12);
        bench::Report("tone to first 11111111, p95", bench::Format("%.1f ms", p95), "<= 20 ms", p95 <= 20);
        bench::Report("tone to first 11111111, maximum", bench::Format("%.1f ms", delays.back()), "-", true);
        bench::Report("tone to its fragment in the program, median",
                      bench::Format("%.1f ms", arrivals[arrivals.size() / 2]), "-", true);
    }
    form.settingsPage->SendOff->setChecked(false);
    form.CloseFromSystem();
    return 0;
}
