#include "SoundAnalysis.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/SharedLibrary.h"

namespace blinkora {
namespace {

// aubio as loaded at the first analysis: the library and the hundred and more it pulls in
// (codecs, sound files, …) would otherwise be loaded at every start of the program, costing
// 17 MB and 30 ms before the first LED state whether or not the music mode ever runs.
struct AubioLibrary {
    decltype(&::new_aubio_window) newWindow = nullptr;
    decltype(&::new_fvec) newFvec = nullptr;
    decltype(&::del_fvec) delFvec = nullptr;
    decltype(&::new_cvec) newCvec = nullptr;
    decltype(&::del_cvec) delCvec = nullptr;
    decltype(&::new_aubio_fft) newFft = nullptr;
    decltype(&::del_aubio_fft) delFft = nullptr;
    decltype(&::aubio_fft_do) fftDo = nullptr;
    decltype(&::new_aubio_tempo) newTempo = nullptr;
    decltype(&::del_aubio_tempo) delTempo = nullptr;
    decltype(&::aubio_tempo_do) tempoDo = nullptr;
    decltype(&::aubio_tempo_get_last) tempoLast = nullptr;
    decltype(&::aubio_tempo_get_bpm) tempoBpm = nullptr;
    decltype(&::aubio_tempo_get_confidence) tempoConfidence = nullptr;
    bool ok = false;

    static const AubioLibrary& get()
    {
        static const AubioLibrary lib = [] {
            AubioLibrary l;
            SharedLibrary so("libaubio.so.5");
            if (!so.open()) {
                std::fprintf(stderr, "aubio: %s\n", so.error().c_str());
                return l;
            }
            auto load = [&so](auto& f, const char* name) { return so.take(f, name); };
            l.ok = load(l.newWindow, "new_aubio_window") && load(l.newFvec, "new_fvec") && load(l.delFvec, "del_fvec") &&
                   load(l.newCvec, "new_cvec") && load(l.delCvec, "del_cvec") && load(l.newFft, "new_aubio_fft") &&
                   load(l.delFft, "del_aubio_fft") && load(l.fftDo, "aubio_fft_do") &&
                   load(l.newTempo, "new_aubio_tempo") && load(l.delTempo, "del_aubio_tempo") &&
                   load(l.tempoDo, "aubio_tempo_do") && load(l.tempoLast, "aubio_tempo_get_last") &&
                   load(l.tempoBpm, "aubio_tempo_get_bpm") && load(l.tempoConfidence, "aubio_tempo_get_confidence");
            return l;
        }();
        return lib;
    }
};

constexpr int kHop = 512;  // the beat tracker's step, with a window of twice that
// The beat tracker keeps its rhythm going through silence (and starts with a guess of
// about 120 BPM): a beat and a tempo count only while sound was heard within the last
// seconds, which also spans the quiet between the clicks of a slow click track. A step
// is sound when its level is above -60 dBFS (mean square 1e-6 of full scale).
constexpr double kSoundEnergy = 1e-6;
constexpr double kHeardSeconds = 3.0;
constexpr double kBandEdges[4] = {20, 250, 4000, 16000};
// How fast the automatic gain forgets a loud passage: its reference halves in 5 s.
constexpr double kAgcHalfLife = 5.0;
// Below this the automatic gain does not lift a band (a hundredth of full scale), so
// that silence stays dark.
constexpr double kAgcFloor = 0.01;

}  // namespace

struct SoundAnalysis::Aubio {
    const AubioLibrary& lib = AubioLibrary::get();
    fvec_t* window = nullptr;
    fvec_t* frame = nullptr;
    cvec_t* spectrum = nullptr;
    aubio_fft_t* fft = nullptr;
    aubio_tempo_t* tempo = nullptr;
    fvec_t* hop = nullptr;
    fvec_t* beat = nullptr;
    int hopFill = 0;
    double hopEnergy = 0;
    uint_t lastBeat = 0;
    int frameRate;

    explicit Aubio(int rate) : frameRate(rate)
    {
        if (!lib.ok) return;
        window = lib.newWindow(const_cast<char_t*>("hanning"), kWindow);
        frame = lib.newFvec(kWindow);
        spectrum = lib.newCvec(kWindow);
        fft = lib.newFft(kWindow);
        newTempo();
        hop = lib.newFvec(kHop);
        beat = lib.newFvec(1);
    }
    ~Aubio()
    {
        if (window) lib.delFvec(window);
        if (frame) lib.delFvec(frame);
        if (spectrum) lib.delCvec(spectrum);
        if (fft) lib.delFft(fft);
        if (tempo) lib.delTempo(tempo);
        if (hop) lib.delFvec(hop);
        if (beat) lib.delFvec(beat);
    }
    bool ready() const { return window && frame && spectrum && fft && tempo && hop && beat; }
    // The beat tracker anew: nothing of an earlier rhythm is kept.
    void newTempo()
    {
        if (tempo) lib.delTempo(tempo);
        tempo = lib.newTempo(const_cast<char_t*>("default"), 2 * kHop, kHop, uint_t(frameRate));
        lastBeat = 0;
    }
};

SoundAnalysis::SoundAnalysis(int frameRate) : frameRate_(frameRate) { ring_.assign(kWindow, 0.0f); }

SoundAnalysis::~SoundAnalysis() = default;

long SoundAnalysis::heardSamples() const { return long(kHeardSeconds * std::max(frameRate_, 1)); }

void SoundAnalysis::reset(int frameRate)
{
    sinceSound_ = kLongAgo;
    frameRate_ = frameRate;
    aubio_ = std::make_unique<Aubio>(std::max(frameRate, 1));
    ring_.assign(kWindow, 0.0f);
    ringPos_ = 0;
    recentPeak_ = {};
    values_ = {};
}

void SoundAnalysis::Feed(const std::int16_t* samples, int count, int frameRate, int gain)
{
    if (!aubio_ || frameRate != frameRate_) reset(frameRate);
    Aubio& a = *aubio_;
    if (!a.ready()) return;
    for (int i = 0; i < count; ++i) {
        const float x = float(samples[i]) / 32768.0f;
        ring_[std::size_t(ringPos_)] = x;
        ringPos_ = (ringPos_ + 1) % kWindow;
        a.hop->data[a.hopFill++] = x;
        a.hopEnergy += double(x) * double(x);
        if (a.hopFill == kHop) {
            a.hopFill = 0;
            const bool sound = a.hopEnergy / kHop > kSoundEnergy;
            a.hopEnergy = 0;
            const bool wasHeard = heard();
            sinceSound_ = sound ? 0 : sinceSound_ + kHop;
            // Silence long enough ends the rhythm: the next sound starts a new one.
            if (wasHeard && !heard()) a.newTempo();
            if (!a.tempo) continue;
            a.lib.tempoDo(a.tempo, a.hop, a.beat);
            // A beat moves the tracker's last beat; its output alone would miss a beat
            // at the very start of a step or in a quiet step just before the sound.
            const uint_t last = a.lib.tempoLast(a.tempo);
            if (last != a.lastBeat) {
                a.lastBeat = last;
                if (heard()) values_.beat = 1;
            }
        }
    }
    // The tempo once the tracker has found one (its confidence is 0 while it guesses).
    const double bpm = a.tempo ? a.lib.tempoBpm(a.tempo) : 0;
    const bool found = a.tempo && a.lib.tempoConfidence(a.tempo) > 0;
    values_.bpm = heard() && found && std::isfinite(bpm) && bpm > 0 ? bpm : 0;
    gain_ = gain;
    bandSamples_ += count;
    bandsDue_ = true;
}

void SoundAnalysis::Silence()
{
    aubio_.reset();
    ring_.assign(kWindow, 0.0f);
    ringPos_ = 0;
    recentPeak_ = {};
    values_ = {};
    bandsDue_ = false;
    bandSamples_ = 0;
    sinceSound_ = kLongAgo;
}

const SoundValues& SoundAnalysis::Values()
{
    if (bandsDue_ && aubio_ && aubio_->ready()) bands();
    bandsDue_ = false;
    return values_;
}

void SoundAnalysis::bands()
{
    const int gain = gain_, count = std::exchange(bandSamples_, 0);
    Aubio& a = *aubio_;
    for (int i = 0; i < kWindow; ++i) a.frame->data[i] = ring_[std::size_t((ringPos_ + i) % kWindow)] * a.window->data[i];
    a.lib.fftDo(a.fft, a.frame, a.spectrum);
    // A sine of amplitude A (full scale 1) leaves 3 A² N² / 32 of energy in the one-sided
    // spectrum of a Hann-windowed frame of N samples, wherever it falls between the bins:
    // a band's level is the amplitude of the sine that would hold its energy, so a
    // full-scale sine inside the band is 100 and half its amplitude 50.
    const double fullScale = 3.0 * double(kWindow) * double(kWindow) / 32.0;
    const double binHz = double(frameRate_) / kWindow;
    const double decay = std::pow(0.5, double(count) / std::max(frameRate_, 1) / kAgcHalfLife);
    double* out[3] = {&values_.bass, &values_.middle, &values_.treble};
    for (int b = 0; b < 3; ++b) {
        double energy = 0;
        const int from = std::max(1, int(std::ceil(kBandEdges[b] / binHz)));
        const int to = std::min(int(a.spectrum->length) - 1, int(std::floor(kBandEdges[b + 1] / binHz)));
        for (int k = from; k <= to; ++k) energy += double(a.spectrum->norm[k]) * double(a.spectrum->norm[k]);
        // The gain is added to the amplitude in sample units, as it is to the peak of SND.
        const double amplitude = std::max(0.0, std::sqrt(energy / fullScale) + double(gain) / 32767.0);
        recentPeak_[std::size_t(b)] = std::max(amplitude, recentPeak_[std::size_t(b)] * decay);
        *out[b] = Agc ? 100.0 * amplitude / std::max(recentPeak_[std::size_t(b)], kAgcFloor) : 100.0 * amplitude;
    }
}

}  // namespace blinkora
