#pragma once
// What the music mode hears beyond the peak: the levels of the bass (20–250 Hz), the
// middle (250 Hz–4 kHz) and the treble (4–16 kHz) from a windowed spectrum of the last
// 2,048 samples, and the beat and the tempo (BeatTracker: each beat told ahead of its
// moment, for the mode to light it then).
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/modes/ConditionRules.h"

namespace blinkora {

class BeatTracker;
class Spectrum;

class SoundAnalysis {
public:
    explicit SoundAnalysis(int frameRate = 44100);
    ~SoundAnalysis();
    SoundAnalysis(const SoundAnalysis&) = delete;
    SoundAnalysis& operator=(const SoundAnalysis&) = delete;

    // Scales the band levels to the recent loudness (the loudest of the last seconds is
    // 100), so that the same lines work at any volume.
    bool Agc = false;
    // Whoever feeds the samples lights each beat at its moment (TakeBeats, ShowBeat);
    // without it a beat is TEP from the first Feed after its moment.
    bool BeatsScheduled = false;

    // Signed 16-bit samples as recorded, any number of them; gain is added to each band's
    // amplitude as it is to the peak of SND. A new frame rate starts the analysis anew.
    void Feed(const std::int16_t* samples, int count, int frameRate, int gain);
    // The band levels are worked out when asked for, once for all the samples since the
    // last time: a music tick or a drawing of the bars, not every fragment.
    const SoundValues& Values();
    // The values as last worked out, the bands not brought up to date (the beat and the
    // tempo are always).
    const SoundValues& Latest() const { return values_; }
    bool Beat() const { return values_.beat != 0; }
    // The beat has been shown: TEP is 0 until the next one.
    void TakeBeat() { values_.beat = 0; }
    // The beats told since the last call, each as its moment in seconds of samples fed
    // (it may lie ahead of Now()), for whoever lights them (BeatsScheduled); and a beat
    // lit: TEP is 1 until TakeBeat.
    std::vector<double> TakeBeats();
    void ShowBeat() { values_.beat = 1; }
    // The seconds of samples fed since the analysis began.
    double Now() const;
    // Nothing is heard any more (the sound server went away): every value is 0 and the
    // analysis begins anew with the next samples.
    void Silence();

    static constexpr int kWindow = 2048;

private:
    void reset(int frameRate);
    void bands();
    // Whether sound was heard within the last seconds (the beat and the tempo count).
    bool heard() const { return sinceSound_ < heardSamples(); }
    long heardSamples() const;
    static constexpr long kLongAgo = 1L << 40;
    long sinceSound_ = kLongAgo;  // samples since the last step of sound
    int stepFill_ = 0;
    double stepEnergy_ = 0;
    bool bandsDue_ = false;
    int bandSamples_ = 0;  // the samples since the bands were last worked out
    int gain_ = 0;
    int frameRate_ = 0;
    std::unique_ptr<Spectrum> spectrum_;
    std::unique_ptr<BeatTracker> tracker_;
    std::vector<float> ring_;  // the last kWindow samples, oldest first from ringPos_
    int ringPos_ = 0;
    std::vector<float> floats_;
    std::vector<double> told_;
    std::deque<double> pending_;  // beats told, not yet reached
    std::array<double, 3> recentPeak_ = {};
    SoundValues values_;
};

}  // namespace blinkora
