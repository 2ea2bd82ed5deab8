#include "SoundAnalysis.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>

namespace blinkora {
namespace {

constexpr int kHop = 512;  // the beat tracker's step, with a window of twice that
constexpr double kBandEdges[4] = {20, 250, 4000, 16000};
// How fast the automatic gain forgets a loud passage: its reference halves in 5 s.
constexpr double kAgcHalfLife = 5.0;
// Below this the automatic gain does not lift a band (a hundredth of full scale), so
// that silence stays dark.
constexpr double kAgcFloor = 0.01;

}  // namespace

struct SoundAnalysis::Aubio {
    fvec_t* window = nullptr;
    fvec_t* frame = nullptr;
    cvec_t* spectrum = nullptr;
    aubio_fft_t* fft = nullptr;
    aubio_tempo_t* tempo = nullptr;
    fvec_t* hop = nullptr;
    fvec_t* beat = nullptr;
    int hopFill = 0;
    uint_t lastBeat = 0;

    explicit Aubio(int frameRate)
    {
        window = new_aubio_window(const_cast<char_t*>("hanning"), kWindow);
        frame = new_fvec(kWindow);
        spectrum = new_cvec(kWindow);
        fft = new_aubio_fft(kWindow);
        tempo = new_aubio_tempo(const_cast<char_t*>("default"), 2 * kHop, kHop, uint_t(frameRate));
        hop = new_fvec(kHop);
        beat = new_fvec(1);
    }
    ~Aubio()
    {
        if (window) del_fvec(window);
        if (frame) del_fvec(frame);
        if (spectrum) del_cvec(spectrum);
        if (fft) del_aubio_fft(fft);
        if (tempo) del_aubio_tempo(tempo);
        if (hop) del_fvec(hop);
        if (beat) del_fvec(beat);
    }
};

SoundAnalysis::SoundAnalysis(int frameRate) { reset(frameRate); }

SoundAnalysis::~SoundAnalysis() = default;

void SoundAnalysis::reset(int frameRate)
{
    frameRate_ = frameRate;
    aubio_ = std::make_unique<Aubio>(std::max(frameRate, 1));
    ring_.assign(kWindow, 0.0f);
    ringPos_ = 0;
    recentPeak_ = {};
    values_ = {};
}

void SoundAnalysis::Feed(const std::int16_t* samples, int count, int frameRate, int gain)
{
    if (frameRate != frameRate_) reset(frameRate);
    Aubio& a = *aubio_;
    for (int i = 0; i < count; ++i) {
        const float x = float(samples[i]) / 32768.0f;
        ring_[std::size_t(ringPos_)] = x;
        ringPos_ = (ringPos_ + 1) % kWindow;
        a.hop->data[a.hopFill++] = x;
        if (a.hopFill == kHop) {
            a.hopFill = 0;
            aubio_tempo_do(a.tempo, a.hop, a.beat);
            // A beat moves the tracker's last beat; its output alone would miss a beat
            // at the very start of a step or in a quiet step just before the sound.
            const uint_t last = aubio_tempo_get_last(a.tempo);
            if (last != a.lastBeat) {
                a.lastBeat = last;
                values_.beat = 1;
            }
        }
    }
    const double bpm = aubio_tempo_get_bpm(a.tempo);
    values_.bpm = std::isfinite(bpm) && bpm > 0 ? bpm : 0;
    bands(gain, count);
}

void SoundAnalysis::bands(int gain, int count)
{
    Aubio& a = *aubio_;
    for (int i = 0; i < kWindow; ++i) a.frame->data[i] = ring_[std::size_t((ringPos_ + i) % kWindow)] * a.window->data[i];
    aubio_fft_do(a.fft, a.frame, a.spectrum);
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
