#pragma once
// The beat of music as it comes in, causally: onsets from the spectral flux of eight bands
// (the kick's and the snare's weighed above the hats'), the tempo from the periodicity of
// the onsets over the last seconds (an autocorrelation, with a mild preference for the
// tempi dance music is counted in), and a grid of beats at that tempo whose phase follows
// the onsets and holds where there are none (a break). Each beat of the grid is told ahead
// of its moment, so that a light can come with the beat rather than after it.
#include <memory>
#include <vector>

namespace blinkora {

class Spectrum;

class BeatTracker {
public:
    explicit BeatTracker(int frameRate);
    ~BeatTracker();
    BeatTracker(const BeatTracker&) = delete;
    BeatTracker& operator=(const BeatTracker&) = delete;

    // Samples at full scale ±1. The beats told meanwhile are appended to beats: each is the
    // time of its moment, in seconds since the first sample, told once it is at most
    // Lookahead seconds ahead of the samples fed (it may lie ahead of them).
    void Feed(const float* samples, int count, std::vector<double>& beats);
    // The grid's tempo, 0 until it has locked on.
    double Bpm() const;
    // The seconds of samples fed.
    double Now() const { return base_ + double(fed_) / rate_; }
    // The tracker's time begins at seconds rather than 0 (one begun anew within a stream).
    void Skip(double seconds) { base_ = seconds; }
    double Lookahead = 0.025;

private:
    void step();
    void estimateTempo();
    void followPhase();
    double frameTime(double frame) const;
    double odfAt(long frame) const;

    int rate_, hop_, size_;
    double fps_;
    std::unique_ptr<Spectrum> spectrum_;
    std::vector<float> ring_;  // the last size_ samples, oldest at ringPos_
    int ringPos_ = 0, hopFill_ = 0;
    long fed_ = 0;
    double base_ = 0;
    std::vector<float> previous_;  // the last frame's compressed magnitudes
    std::vector<int> bandOf_;      // each bin's band, or -1
    std::vector<int> bandBins_;
    std::size_t firstBin_ = 1, lastBin_ = 0;  // the bins of the bands, which lie next to each other
    std::vector<double> recentRaw_;  // the last raw onset values, for the adaptive threshold
    std::vector<float> odf_;         // the onset strength of the last frames, a ring
    long frames_ = 0;                // frames worked out so far
    long firstSound_ = -1;           // the first frame with sound since the tracker began
    long lastSound_ = -1000000;      // the last frame with sound
    double period_ = 0;              // the grid's period in frames, 0 until a tempo is found
    double candidate_ = 0;
    int candidateVotes_ = 0;
    double next_ = 0;  // the grid's next beat, in frames
    bool gridSet_ = false;
    bool locked_ = false;
    double phaseLevel_ = 0;  // the usual strength of the grid's onsets, for telling a break
    int offGrid_ = 0;
    double lastTold_ = -1e9;
    std::vector<double>* out_ = nullptr;
};

}  // namespace blinkora
