#include "engine/sound/SoundAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace blinkora;

namespace {

constexpr int kRate = 44100;
constexpr int kBuffer = 1000;  // the samples of the default 2,000-byte buffer

// Feeds seconds of sound made by sample(i) in buffers as they come, and calls tick every
// 25 ms of sound, as the music timer would.
template <class Sample, class Tick>
void play(SoundAnalysis& a, double seconds, Sample sample, Tick tick, int gain = 0)
{
    std::vector<std::int16_t> buffer(kBuffer);
    const int total = int(seconds * kRate);
    int nextTick = kRate / 40;
    for (int start = 0; start < total; start += kBuffer) {
        for (int i = 0; i < kBuffer; ++i) buffer[std::size_t(i)] = std::int16_t(std::lround(sample(start + i)));
        a.Feed(buffer.data(), kBuffer, kRate, gain);
        for (; nextTick <= start + kBuffer; nextTick += kRate / 40) tick();
    }
}

auto sine(double hz, double amplitude)
{
    return [=](int i) { return amplitude * 32767 * std::sin(2 * M_PI * hz * i / kRate); };
}

}  // namespace

TEST(SoundAnalysis, ASineLightsItsOwnBandByItsAmplitude)
{
    const struct {
        double hz, amplitude, bass, middle, treble;
    } cases[] = {
        {80, 1.0, 100, 0, 0}, {80, 0.5, 50, 0, 0}, {1000, 1.0, 0, 100, 0}, {8000, 1.0, 0, 0, 100}, {8000, 0.25, 0, 0, 25},
    };
    for (const auto& c : cases) {
        SoundAnalysis a;
        play(a, 0.5, sine(c.hz, c.amplitude), [] {});
        const SoundValues& v = a.Values();
        EXPECT_NEAR(v.bass, c.bass, 3) << c.hz << " Hz at " << c.amplitude;
        EXPECT_NEAR(v.middle, c.middle, 3) << c.hz << " Hz at " << c.amplitude;
        EXPECT_NEAR(v.treble, c.treble, 3) << c.hz << " Hz at " << c.amplitude;
    }
    // Silence is dark, with the automatic gain too.
    SoundAnalysis quiet;
    quiet.Agc = true;
    play(quiet, 0.5, [](int) { return 0.0; }, [] {});
    EXPECT_EQ(quiet.Values().bass, 0);
    EXPECT_EQ(quiet.Values().treble, 0);
}

TEST(SoundAnalysis, TheAutomaticGainScalesToTheRecentLoudness)
{
    SoundAnalysis a;
    a.Agc = true;
    play(a, 1.0, sine(80, 0.1), [] {});
    EXPECT_NEAR(a.Values().bass, 100, 3);  // a quiet bass is as bright as a loud one
    play(a, 0.5, sine(80, 0.05), [] {});
    EXPECT_NEAR(a.Values().bass, 50, 5);  // half the recent loudness: half the level
}

TEST(SoundAnalysis, AClickTrackAt120BpmGivesABeatEveryHalfSecondAndItsTempo)
{
    SoundAnalysis a;
    // A click of 10 ms every 500 ms: a decaying 1 kHz burst.
    auto clicks = [](int i) {
        const int inBeat = i % (kRate / 2);
        return inBeat < kRate / 100 ? 30000 * std::exp(-inBeat / 100.0) * std::sin(2 * M_PI * 1000 * inBeat / kRate) : 0.0;
    };
    std::vector<double> beats;
    int ticks = 0;
    play(a, 10.0, clicks, [&] {
        ++ticks;
        if (a.Values().beat) beats.push_back(ticks * 0.025);
        a.TakeBeat();
    });
    ASSERT_GT(beats.size(), 10u) << beats.size() << " beats, " << a.Values().bpm << " BPM";
    EXPECT_LE(beats.size(), 21u);  // never more than one beat per click
    // From the third second on, every click is a beat, half a second apart.
    std::vector<double> late;
    for (double t : beats)
        if (t > 3) late.push_back(t);
    ASSERT_GE(late.size(), 12u);
    for (std::size_t i = 1; i < late.size(); ++i) EXPECT_NEAR(late[i] - late[i - 1], 0.5, 0.06) << i;
    EXPECT_GT(a.Values().bpm, 115);
    EXPECT_LT(a.Values().bpm, 125);
}

TEST(SoundAnalysis, TheSndLinesCompareEachNameAndEveryOtherNameIsSnd)
{
    const SoundValues v{80, 20, 5, 1, 120};
    const struct {
        const char* line;
        bool holds;
    } cases[] = {
        {"1 BAS > 50;", true},       {"1 VYS > 50;", false},          {"1 STR = 20;", true},
        {"1 TEP > 0;", true},        {"1 BPM > 115;BPM < 125;", true}, {"1 SND > 40;", true},
        {"1 XYZ > 40;", true},       {"1 XYZ > 60;", false},          {"1 bas > 50;", false},  // the names are upper-case
        {"1 BAS > 50;SND < 10;", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchSoundLine(c.line, 5000, 10000, v, '.').has_value(), c.holds) << c.line;
}

// No sound, no beat: the tracker's rhythm in silence and its first guess of the tempo are
// not told, and both go back to 0 a few seconds after the sound stops.
TEST(SoundAnalysis, SilenceHasNoBeatAndNoTempo)
{
    auto clicks = [](int i) {
        const int inBeat = i % (kRate / 2);
        return inBeat < kRate / 100 ? 30000 * std::exp(-inBeat / 100.0) * std::sin(2 * M_PI * 1000 * inBeat / kRate) : 0.0;
    };
    auto silence = [](int) { return 0.0; };
    SoundAnalysis a;
    int beats = 0;
    double bpm = 0;
    auto tick = [&] {
        beats += a.Values().beat;
        bpm = std::max(bpm, a.Values().bpm);
        a.TakeBeat();
    };
    play(a, 8.0, silence, tick);
    EXPECT_EQ(beats, 0);
    EXPECT_EQ(bpm, 0);
    play(a, 10.0, clicks, tick);
    EXPECT_GT(beats, 10);
    EXPECT_NEAR(a.Values().bpm, 120, 5);
    play(a, 3.5, silence, [&] { a.TakeBeat(); });  // the sound stops
    beats = 0;
    bpm = 0;
    play(a, 5.0, silence, tick);
    EXPECT_EQ(beats, 0);
    EXPECT_EQ(bpm, 0);
    // Clicks again: a tempo only once it is found anew, the old one is not kept.
    std::vector<double> tempo;
    play(a, 10.0, clicks, [&] { tempo.push_back(a.Values().bpm); });
    EXPECT_EQ(tempo.front(), 0);
    EXPECT_NEAR(tempo.back(), 120, 5);
}

// The bands are the same whether the sound comes in whole 1,000-sample buffers or in the
// input's fragments of 256 samples.
TEST(SoundAnalysis, FragmentsGiveTheBandsOfWholeBuffers)
{
    for (double hz : {80.0, 1000.0, 8000.0}) {
        SoundAnalysis whole, fragments;
        play(whole, 0.5, sine(hz, 0.5), [] {});
        std::vector<std::int16_t> buffer(256);
        const auto s = sine(hz, 0.5);
        for (int start = 0; start < int(0.5 * kRate) / kBuffer * kBuffer; start += 256) {
            const int n = std::min(256, int(0.5 * kRate) / kBuffer * kBuffer - start);
            for (int i = 0; i < n; ++i) buffer[std::size_t(i)] = std::int16_t(std::lround(s(start + i)));
            fragments.Feed(buffer.data(), n, kRate, 0);
        }
        const SoundValues a = whole.Values(), b = fragments.Values();
        EXPECT_NEAR(a.bass, b.bass, 1) << hz;
        EXPECT_NEAR(a.middle, b.middle, 1) << hz;
        EXPECT_NEAR(a.treble, b.treble, 1) << hz;
    }
}
