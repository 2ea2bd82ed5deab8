#include "engine/sound/SoundAnalysis.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/sound/BeatTracker.h"
#include "engine/sound/Spectrum.h"

namespace blinkora {
namespace {

// A beat and a tempo count only while sound was heard within the last seconds, which also
// spans the quiet between the clicks of a slow click track; the tracker begins anew after a
// longer silence. A step of 512 samples is sound when its level is above -60 dBFS (mean
// square 1e-6 of full scale).
constexpr int kStep = 512;
constexpr double kSoundEnergy = 1e-6;
constexpr double kHeardSeconds = 3.0;
// The tracker holds its grid through a silence this long (a bar or two of a slow song).
constexpr double kRhythmSeconds = 8.0;
constexpr double kBandEdges[4] = {20, 250, 4000, 16000};
// How fast the automatic gain forgets a loud passage: its reference halves in 5 s.
constexpr double kAgcHalfLife = 5.0;
// Below this the automatic gain does not lift a band (a hundredth of full scale), so
// that silence stays dark.
constexpr double kAgcFloor = 0.01;

}  // namespace

SoundAnalysis::SoundAnalysis(int frameRate) : frameRate_(frameRate) { ring_.assign(kWindow, 0.0f); }

SoundAnalysis::~SoundAnalysis() = default;

long SoundAnalysis::heardSamples() const { return long(kHeardSeconds * std::max(frameRate_, 1)); }

double SoundAnalysis::Now() const { return tracker_ ? tracker_->Now() : 0.0; }

void SoundAnalysis::reset(int frameRate)
{
    sinceSound_ = kLongAgo;
    stepFill_ = 0;
    stepEnergy_ = 0;
    frameRate_ = frameRate;
    if (!spectrum_) spectrum_ = std::make_unique<Spectrum>(kWindow);
    tracker_ = std::make_unique<BeatTracker>(std::max(frameRate, 1));
    ring_.assign(kWindow, 0.0f);
    ringPos_ = 0;
    pending_.clear();
    recentPeak_ = {};
    values_ = {};
}

void SoundAnalysis::Feed(const std::int16_t* samples, int count, int frameRate, int gain)
{
    if (!tracker_ || frameRate != frameRate_) reset(frameRate);
    // Beats whose moment has passed with nobody to light them: TEP now.
    if (!BeatsScheduled)
        while (!pending_.empty() && pending_.front() <= tracker_->Now()) {
            pending_.pop_front();
            values_.beat = 1;
        }
    floats_.resize(std::size_t(count));
    bool ended = false;
    for (int i = 0; i < count; ++i) {
        const float x = float(samples[i]) / 32768.0f;
        floats_[std::size_t(i)] = x;
        ring_[std::size_t(ringPos_)] = x;
        ringPos_ = (ringPos_ + 1) % kWindow;
        stepEnergy_ += double(x) * double(x);
        if (++stepFill_ == kStep) {
            const bool sound = stepEnergy_ / kStep > kSoundEnergy;
            stepFill_ = 0;
            stepEnergy_ = 0;
            const bool wasKept = sinceSound_ < long(kRhythmSeconds * frameRate_);
            sinceSound_ = sound ? 0 : sinceSound_ + kStep;
            ended = ended || (wasKept && sinceSound_ >= long(kRhythmSeconds * frameRate_));
        }
    }
    told_.clear();
    tracker_->Feed(floats_.data(), count, told_);
    if (ended) {
        // Silence long enough ends the rhythm: the next sound starts a new one, its time
        // counted on from the samples fed so far.
        const double at = tracker_->Now();
        tracker_ = std::make_unique<BeatTracker>(std::max(frameRate_, 1));
        tracker_->Skip(at);
        pending_.clear();
    } else if (heard()) {
        for (double b : told_) pending_.push_back(b);
    }
    values_.bpm = heard() ? tracker_->Bpm() : 0;
    gain_ = gain;
    bandSamples_ += count;
    bandsDue_ = true;
}

std::vector<double> SoundAnalysis::TakeBeats()
{
    std::vector<double> beats(pending_.begin(), pending_.end());
    pending_.clear();
    return beats;
}

void SoundAnalysis::Silence()
{
    tracker_.reset();
    ring_.assign(kWindow, 0.0f);
    ringPos_ = 0;
    pending_.clear();
    recentPeak_ = {};
    values_ = {};
    bandsDue_ = false;
    bandSamples_ = 0;
    sinceSound_ = kLongAgo;
}

const SoundValues& SoundAnalysis::Values()
{
    // Worked out anew once a quarter of the window is new: the window is 46 ms at 44.1 kHz,
    // asked for at every fragment of 6 ms.
    if (bandsDue_ && spectrum_ && bandSamples_ >= kWindow / 4) {
        bands();
        bandsDue_ = false;
    }
    return values_;
}

void SoundAnalysis::bands()
{
    const int gain = gain_, count = std::exchange(bandSamples_, 0);
    float* frame = spectrum_->Input();
    for (int i = 0; i < kWindow; ++i) frame[i] = ring_[std::size_t((ringPos_ + i) % kWindow)];
    spectrum_->Compute();
    const std::vector<float>& norm = spectrum_->Magnitudes();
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
        const int to = std::min(int(norm.size()) - 1, int(std::floor(kBandEdges[b + 1] / binHz)));
        for (int k = from; k <= to; ++k) energy += double(norm[std::size_t(k)]) * double(norm[std::size_t(k)]);
        // The gain is added to the amplitude in sample units, as it is to the peak of SND.
        const double amplitude = std::max(0.0, std::sqrt(energy / fullScale) + double(gain) / 32767.0);
        recentPeak_[std::size_t(b)] = std::max(amplitude, recentPeak_[std::size_t(b)] * decay);
        *out[b] = Agc ? 100.0 * amplitude / std::max(recentPeak_[std::size_t(b)], kAgcFloor) : 100.0 * amplitude;
    }
}

}  // namespace blinkora
