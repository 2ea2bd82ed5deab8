// The beat tracker against the beat corpus (bench/beat_corpus.py), beside aubio's tempo
// tracker on the same clips fed the same way: beat F1 within ±70 ms, the time to lock after
// the start and after a tempo jump, and the mean signed error of the moments each lights
// at against the true beats. aubio lights when it has found a beat (at the end of the
// step it was found in, before any tick of the music mode: its best case); Blinkora's
// tracker at the predicted beat's own moment, or when it is told if that is later.
//   bench_beat_tracker CORPUS_DIR [--clips | --beats CLIP]
#include <aubio/aubio.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BeatScore.h"
#include "BenchSupport.h"
#include "engine/sound/SoundAnalysis.h"

using namespace blinkora;

namespace {

// aubio's tempo tracker as the music mode used it: steps of 512 samples, its beat while
// sound was heard within the last 3 seconds, begun anew after a silence.
std::vector<double> aubioBeats(const beatscore::Clip& clip)
{
    constexpr int hop = 512;
    aubio_tempo_t* tempo = new_aubio_tempo(const_cast<char_t*>("default"), 2 * hop, hop, uint_t(clip.rate));
    fvec_t* in = new_fvec(hop);
    fvec_t* out = new_fvec(1);
    std::vector<double> fired;
    long sinceSound = 1L << 40;
    const long heardSamples = 3L * clip.rate;
    uint_t lastBeat = 0;
    for (std::size_t at = 0; at + hop <= clip.samples.size(); at += hop) {
        double energy = 0;
        for (int i = 0; i < hop; ++i) {
            in->data[i] = clip.samples[at + std::size_t(i)];
            energy += double(in->data[i]) * in->data[i];
        }
        const bool wasHeard = sinceSound < heardSamples;
        sinceSound = energy / hop > 1e-6 ? 0 : sinceSound + hop;
        if (wasHeard && sinceSound >= heardSamples) {
            del_aubio_tempo(tempo);
            tempo = new_aubio_tempo(const_cast<char_t*>("default"), 2 * hop, hop, uint_t(clip.rate));
            lastBeat = 0;
        }
        aubio_tempo_do(tempo, in, out);
        const uint_t last = aubio_tempo_get_last(tempo);
        if (last != lastBeat) {
            lastBeat = last;
            if (sinceSound < heardSamples) fired.push_back(double(at + hop) / clip.rate);
        }
    }
    del_fvec(in);
    del_fvec(out);
    del_aubio_tempo(tempo);
    return fired;
}

// Blinkora's analysis as the music mode feeds it: each beat it tells lights at its moment,
// or at once when that has passed.
std::vector<double> ownBeats(const beatscore::Clip& clip)
{
    SoundAnalysis analysis(clip.rate);
    analysis.BeatsScheduled = true;
    std::vector<std::int16_t> pcm;
    return beatscore::Run(clip, [&](const float* x, int n, double now, std::vector<double>& fired) {
        pcm.resize(std::size_t(n));
        for (int i = 0; i < n; ++i) pcm[std::size_t(i)] = std::int16_t(std::clamp(x[i] * 32768.0f, -32768.0f, 32767.0f));
        analysis.Feed(pcm.data(), n, clip.rate, 0);
        for (double b : analysis.TakeBeats()) fired.push_back(std::max(b, now));
    });
}

struct Totals {
    int truths = 0, detections = 0, matched = 0;
    double errorSum = 0, worstLock = 0, worstJump = 0, lockSum = 0;
    int clips = 0;
    void add(const beatscore::Score& s)
    {
        truths += s.truths;
        detections += s.detections;
        matched += s.matched;
        errorSum += s.meanError * s.matched;
        worstLock = std::max(worstLock, s.lockAfterStart);
        lockSum += s.lockAfterStart;
        if (s.lockAfterJump >= 0) worstJump = std::max(worstJump, s.lockAfterJump);
        ++clips;
    }
    double f1() const
    {
        const double p = detections ? double(matched) / detections : 0, r = truths ? double(matched) / truths : 0;
        return p + r > 0 ? 2 * p * r / (p + r) : 0;
    }
    double meanError() const { return matched ? errorSum / matched : 0; }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_beat_tracker CORPUS_DIR [--clips]\n");
        return 2;
    }
    const bool perClip = argc > 2 && std::strcmp(argv[2], "--clips") == 0;
    // One clip's beats beside the true ones, for looking into it.
    const std::string only = argc > 3 && std::strcmp(argv[2], "--beats") == 0 ? argv[3] : "";
    const std::vector<beatscore::Clip> clips = beatscore::LoadCorpus(argv[1]);
    if (clips.empty()) {
        std::fprintf(stderr, "no corpus in %s (bench/beat_corpus.py makes it)\n", argv[1]);
        return 1;
    }
    Totals own, aubio;
    for (const beatscore::Clip& clip : clips) {
        if (!only.empty()) {
            if (clip.name != only) continue;
            const std::vector<double> fired = ownBeats(clip);
            std::printf("true:");
            for (double t : clip.beats) std::printf(" %.3f", t);
            std::printf("\nlit: ");
            for (double t : fired) std::printf(" %.3f", t);
            std::printf("\n");
            return 0;
        }
        const beatscore::Score a = beatscore::ScoreBeats(clip, ownBeats(clip));
        const beatscore::Score b = beatscore::ScoreBeats(clip, aubioBeats(clip));
        own.add(a);
        aubio.add(b);
        if (perClip)
            std::printf("%-16s F1 %.3f / aubio %.3f  lock %.2f s / %.2f s  jump %.2f / %.2f  error %+.1f ms / %+.1f ms\n",
                        clip.name.c_str(), a.f1, b.f1, a.lockAfterStart, b.lockAfterStart, a.lockAfterJump, b.lockAfterJump,
                        1000 * a.meanError, 1000 * b.meanError);
    }
    const std::string n = " (" + std::to_string(clips.size()) + " clips)";
    bench::Report("beat F1 ±70 ms" + n, bench::Format("%.3f", own.f1()), ">= 0.95, > aubio", own.f1() >= 0.95 && own.f1() > aubio.f1());
    bench::Report("beat F1 ±70 ms, aubio's tracker", bench::Format("%.3f", aubio.f1()), "-", true);
    bench::Report("beat lock after the start, worst", bench::Format("%.2f s", own.worstLock), "<= 3 s", own.worstLock <= 3);
    bench::Report("beat lock after the start, aubio worst", bench::Format("%.2f s", aubio.worstLock), "-", true);
    bench::Report("beat lock after a tempo jump, worst", bench::Format("%.2f s", own.worstJump), "<= 3 s", own.worstJump <= 3);
    bench::Report("beat lock after a tempo jump, aubio worst", bench::Format("%.2f s", aubio.worstJump), "-", true);
    bench::Report("TEP against the true beat, mean", bench::Format("%+.1f ms", 1000 * own.meanError()), "|x| <= 10 ms",
                  std::abs(own.meanError()) <= 0.010);
    bench::Report("TEP against the true beat, aubio mean", bench::Format("%+.1f ms", 1000 * aubio.meanError()), "-", true);
    return 0;
}
