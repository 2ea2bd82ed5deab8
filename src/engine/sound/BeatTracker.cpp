#include "engine/sound/BeatTracker.h"

#include <algorithm>
#include <cmath>

#include "engine/sound/Spectrum.h"

namespace blinkora {
namespace {

// The bands of the onsets (Hz) and their weights: the kick and the snare carry the beat,
// the hats the subdivisions.
constexpr double kEdges[] = {30, 110, 220, 440, 880, 1760, 3520, 7040, 14080};
constexpr double kWeights[] = {1.0, 1.0, 0.8, 0.6, 0.7, 0.8, 0.35, 0.2};
constexpr int kBands = 8;
// The magnitudes compressed as log(1 + k·m), m relative to a full-scale sine's.
constexpr double kCompression = 1000;
// The tempi looked for, and the preference among them: a log-normal bump (in octaves).
constexpr double kSlowest = 55, kFastest = 210;
constexpr double kPreferred = 120, kPreferenceOctaves = 1.5;
// A level twice as fast is the beat when its onsets repeat at least this well.
constexpr double kFasterLevel = 0.55;
constexpr double kThirdLevel = 0.4;
// Sound heard before the tempo is held against a change.
constexpr double kSettleSeconds = 3.5;
// Seconds of onsets the tempo is read from, and kept in all.
constexpr double kTempoSeconds = 4.0, kKeptSeconds = 9.0;
// Sound heard before a first tempo is read.
constexpr double kFirstTempoSeconds = 1.0;
// The tempo is read anew every this many frames (about 90 ms).
constexpr int kTempoEvery = 16;
// The beats back that the grid's phase is matched against, each weighed by kPhaseDecay
// more than the one after it.
constexpr int kPhaseBeats = 6;
constexpr double kPhaseDecay = 0.7;
// A frame is silent below -60 dBFS.
constexpr double kSilentEnergy = 1e-6;

}  // namespace

BeatTracker::BeatTracker(int frameRate) : rate_(std::max(frameRate, 1000))
{
    // About 5.8 ms a step at 44.1 kHz, with a frame of four steps.
    hop_ = rate_ >= 32000 ? 256 : rate_ >= 16000 ? 128 : 64;
    size_ = 4 * hop_;
    fps_ = double(rate_) / hop_;
    spectrum_ = std::make_unique<Spectrum>(size_);
    ring_.assign(std::size_t(size_), 0.0f);
    previous_.assign(std::size_t(size_ / 2 + 1), 0.0f);
    bandOf_.assign(previous_.size(), -1);
    bandBins_.assign(kBands, 0);
    const double binHz = double(rate_) / size_;
    for (std::size_t k = 1; k < bandOf_.size(); ++k)
        for (int b = 0; b < kBands; ++b)
            if (k * binHz >= kEdges[b] && k * binHz < kEdges[b + 1]) {
                bandOf_[k] = b;
                ++bandBins_[std::size_t(b)];
            }
    odf_.assign(std::size_t(std::ceil(kKeptSeconds * fps_)), 0.0f);
    firstBin_ = std::size_t(std::find_if(bandOf_.begin(), bandOf_.end(), [](int b) { return b >= 0; }) - bandOf_.begin());
    lastBin_ = std::size_t(bandOf_.rend() - std::find_if(bandOf_.rbegin(), bandOf_.rend(), [](int b) { return b >= 0; })) - 1;
}

BeatTracker::~BeatTracker() = default;

double BeatTracker::Bpm() const { return locked_ && period_ > 0 ? 60.0 * fps_ / period_ : 0.0; }

// The moment of an onset whose strength peaks at frame: the frame's window is centred on it.
double BeatTracker::frameTime(double frame) const { return base_ + ((frame + 1) * hop_ - size_ / 2.0) / rate_; }

double BeatTracker::odfAt(long frame) const
{
    if (frame < 0 || frame >= frames_ || frames_ - frame > long(odf_.size())) return 0;
    return odf_[std::size_t(frame % long(odf_.size()))];
}

void BeatTracker::Feed(const float* samples, int count, std::vector<double>& beats)
{
    out_ = &beats;
    for (int i = 0; i < count; ++i) {
        ring_[std::size_t(ringPos_)] = samples[i];
        ringPos_ = (ringPos_ + 1) % size_;
        ++fed_;
        if (++hopFill_ == hop_) {
            hopFill_ = 0;
            step();
        }
    }
    out_ = nullptr;
}

void BeatTracker::step()
{
    float* in = spectrum_->Input();
    double energy = 0;
    for (int i = 0; i < size_; ++i) {
        in[i] = ring_[std::size_t((ringPos_ + i) % size_)];
        if (i >= size_ - hop_) energy += double(in[i]) * in[i];
    }
    const bool silent = energy / hop_ < kSilentEnergy;
    spectrum_->Compute();
    const std::vector<float>& m = spectrum_->Magnitudes();
    double flux[kBands] = {};
    const double scale = kCompression / (size_ / 4.0);
    for (std::size_t k = firstBin_; k <= lastBin_; ++k) {
        const float level = std::log1p(float(scale) * m[k]);
        flux[bandOf_[k]] += std::max(0.0f, level - previous_[k]);
        previous_[k] = level;
    }
    double raw = 0;
    for (int b = 0; b < kBands; ++b)
        if (bandBins_[std::size_t(b)]) raw += kWeights[b] * flux[b] / bandBins_[std::size_t(b)];
    // What stands above the last ~90 ms of flux: an onset, not a sustained noise.
    double threshold = 0;
    for (double r : recentRaw_) threshold += r;
    threshold = recentRaw_.empty() ? 0 : threshold / double(recentRaw_.size());
    recentRaw_.push_back(raw);
    if (recentRaw_.size() > 16) recentRaw_.erase(recentRaw_.begin());
    const double onset = silent ? 0.0 : std::max(0.0, raw - threshold);
    odf_[std::size_t(frames_ % long(odf_.size()))] = float(onset);
    ++frames_;
    if (!silent) {
        if (firstSound_ < 0) firstSound_ = frames_ - 1;
        lastSound_ = frames_ - 1;
    }
    const long heardFor = firstSound_ < 0 ? 0 : frames_ - firstSound_;

    if (heardFor >= long(kFirstTempoSeconds * fps_) && frames_ % kTempoEvery == 0) estimateTempo();
    if (period_ > 0) followPhase();
}

// The tempo: the lag at which the onsets of the last seconds repeat best, among the tempi
// looked for, a lag near the present one kept unless another stays clearly better.
void BeatTracker::estimateTempo()
{
    const long window = std::min<long>({frames_, long(kTempoSeconds * fps_), long(odf_.size())});
    // Early on, only the tempi the onsets so far repeat at twice.
    const int shortest = int(std::floor(60.0 * fps_ / kFastest));
    const int longest = std::min(int(std::ceil(60.0 * fps_ / kSlowest)), int(window / 2) - 1);
    if (longest <= shortest + 2) return;
    std::vector<double> z(static_cast<std::size_t>(window));
    double mean = 0;
    for (long i = 0; i < window; ++i) mean += (z[std::size_t(i)] = odfAt(frames_ - 1 - i));
    mean /= double(window);
    // A break (far fewer onsets in the last two seconds than in the window): the tempo holds.
    double recent = 0;
    const long recentFrames = std::min(window, long(2 * fps_));
    for (long i = 0; i < recentFrames; ++i) recent += z[std::size_t(i)];
    if (recent / double(recentFrames) < 0.25 * mean) return;
    for (double& v : z) v -= mean;
    std::vector<double> r(static_cast<std::size_t>(longest + 2), 0.0);
    for (int lag = std::max(1, shortest - 1); lag < int(r.size()); ++lag) {
        double s = 0;
        for (long i = 0; i + lag < window; ++i) s += z[std::size_t(i)] * z[std::size_t(i + lag)];
        r[std::size_t(lag)] = s / double(window - lag);
    }
    auto preference = [this](double lag) {
        const double octaves = std::log2(60.0 * fps_ / lag / kPreferred) / kPreferenceOctaves;
        return std::exp(-0.5 * octaves * octaves);
    };
    // A lag to a fraction of a frame: the peak of the autocorrelation near it.
    auto refine = [&](double near) {
        int at = int(std::lround(near));
        for (int l = at - 2; l <= at + 2; ++l)
            if (l > shortest - 1 && l < int(r.size()) - 1 && r[std::size_t(l)] > r[std::size_t(at)]) at = l;
        at = std::clamp(at, std::max(1, shortest - 1) + 1, int(r.size()) - 2);
        const double a = r[std::size_t(at - 1)], b = r[std::size_t(at)], c = r[std::size_t(at + 1)];
        const double bend = a - 2 * b + c;
        return at + (bend < 0 ? std::clamp(0.5 * (a - c) / bend, -0.5, 0.5) : 0.0);
    };
    // The candidates: the strongest repetitions, and the levels twice as fast and slow.
    std::vector<std::pair<double, int>> peaks;
    for (int lag = shortest; lag <= longest; ++lag) {
        const double v = r[std::size_t(lag)];
        if (v > 0 && v >= r[std::size_t(lag - 1)] && v >= r[std::size_t(lag + 1)]) peaks.push_back({v, lag});
    }
    if (peaks.empty()) return;
    double found = 0, bestScore = 0;
    // How well a lag repeats: the autocorrelation summed over a frame or two each side, so
    // that a live feel's spread of the repetitions costs it little.
    auto strength = [&](double lag) {
        double sum = 0;
        const long at = std::lround(lag);
        for (long l = at - 2; l <= at + 2; ++l)
            if (l >= 0 && l < long(r.size())) sum += std::max(0.0, r[std::size_t(l)]);
        return sum;
    };
    for (const auto& [v, lag] : peaks) {
        const double refined = refine(lag);
        if (v * preference(refined) > bestScore) {
            bestScore = v * preference(refined);
            found = refined;
        }
    }
    // The beat is the fastest level that repeats nearly as well: a pattern of kick and
    // snare repeats best over every other beat, its beats not much less.
    double bestCover = strength(found);
    // A kick off the beat (on the "and" of three) repeats at a beat and a half: the beat is
    // two thirds of it when that repeats about as well.
    if (found * 2 / 3 >= shortest) {
        const double faster = refine(found * 2 / 3);
        if (strength(faster) >= kThirdLevel * bestCover) {
            found = faster;
            bestCover = strength(faster);
        }
    }
    while (found / 2 >= shortest) {
        const double faster = refine(found / 2);
        if (strength(faster) < kFasterLevel * bestCover) break;
        found = faster;
        bestCover = strength(faster);
    }
    bestScore = bestCover * preference(found);
    // Until the tempo has settled, the tempo found is taken as it is.
    if (period_ == 0 || frames_ - firstSound_ < long(kSettleSeconds * fps_)) {
        if (period_ == 0 || std::abs(found - period_) >= 0.05 * period_) {
            period_ = found;
            gridSet_ = false;
        } else {
            period_ += 0.3 * (found - period_);
        }
        return;
    }
    if (std::abs(found - period_) < 0.05 * period_) {
        period_ += 0.3 * (found - period_);
        candidateVotes_ = 0;
        return;
    }
    // Another tempo: taken once it has stayed the better one for half a second.
    const double present = period_ <= longest ? strength(period_) * preference(period_) : 0.0;
    if (bestScore < 1.1 * present) {
        candidateVotes_ = 0;
        return;
    }
    if (candidateVotes_ > 0 && std::abs(found - candidate_) < 0.05 * candidate_) {
        if (++candidateVotes_ >= int(0.5 * fps_ / kTempoEvery) + 1) {
            period_ = found;
            gridSet_ = false;
            candidateVotes_ = 0;
        }
    } else {
        candidate_ = found;
        candidateVotes_ = 1;
    }
}

// The grid's phase: where a comb of beats at the period best meets the onsets of the last
// beats; the grid moves a little towards it each frame, jumps to it when the two have
// disagreed for a second of music, and runs on unchanged while there are no onsets.
void BeatTracker::followPhase()
{
    const double P = period_;
    const long n = frames_ - 1;
    const int phases = int(std::ceil(P));
    int bestPhase = 0;
    double best = -1;
    for (int phase = 0; phase < phases; ++phase) {
        double s = 0, weight = 1;
        for (int k = 0; k < kPhaseBeats; ++k, weight *= kPhaseDecay) {
            const long at = n - phase - long(std::lround(k * P));
            s += weight * std::max({odfAt(at - 1), odfAt(at), odfAt(at + 1)});
        }
        if (s > best) {
            best = s;
            bestPhase = phase;
        }
    }
    const double latest = double(n - bestPhase);
    const double now = Now();
    if (!gridSet_) {
        if (best <= 0) return;
        next_ = latest + P;
        gridSet_ = locked_ = true;
        phaseLevel_ = best;
        offGrid_ = 0;
    } else {
        const bool onsets = best > 0.35 * phaseLevel_;
        if (onsets) {
            phaseLevel_ += 0.05 * (best - phaseLevel_);
            const double cand = latest + std::round((next_ - latest) / P) * P;
            const double error = cand - next_;
            if (std::abs(error) < 0.25 * P) {
                next_ += 0.2 * error;
                offGrid_ = 0;
            } else if (++offGrid_ > long(fps_)) {
                next_ = cand;
                offGrid_ = 0;
            }
        }
    }
    // The beats now near enough: told, each once and not closer than half a beat.
    while (frameTime(next_) - now <= Lookahead) {
        const double at = frameTime(next_);
        // Silence stays dark: after a beat of it the grid runs on untold.
        const bool sounding = double(frames_ - 1 - lastSound_) < std::max(0.3 * fps_, 1.1 * P);
        if (sounding && at >= now - 0.1 && at > lastTold_ + 0.5 * P / fps_) {
            out_->push_back(at);
            lastTold_ = at;
        }
        next_ += P;
    }
}

}  // namespace blinkora
