#pragma once
// The beat corpus (bench/beat_corpus.py) read back, and a tracker's beats scored against it:
// F1 within ±70 ms, the time to lock after the start and after a tempo jump, and the mean
// signed error of the matched beats. For the beat benchmark and the tracker's tests.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace beatscore {

struct Clip {
    std::string name, kind;
    double bpm = 0;
    std::vector<double> beats, jumps;
    double stop = -1;  // where the music stops, or -1
    int rate = 44100;
    std::vector<float> samples;
    double seconds() const { return double(samples.size()) / rate; }
};

// A mono 16-bit WAV file's samples at full scale ±1 (the corpus writes no other).
inline bool ReadWav(const QString& path, std::vector<float>& out, int& rate)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray all = f.readAll();
    if (all.size() < 44 || !all.startsWith("RIFF")) return false;
    qsizetype at = 12;
    while (at + 8 <= all.size()) {
        const QByteArray id = all.mid(at, 4);
        std::uint32_t size = 0;
        std::memcpy(&size, all.constData() + at + 4, 4);
        if (id == "fmt ") std::memcpy(&rate, all.constData() + at + 12, 4);
        if (id == "data") {
            const qsizetype n = std::min<qsizetype>(size, all.size() - at - 8) / 2;
            out.resize(std::size_t(n));
            const char* p = all.constData() + at + 8;
            for (qsizetype i = 0; i < n; ++i) {
                std::int16_t s;
                std::memcpy(&s, p + 2 * i, 2);
                out[std::size_t(i)] = float(s) / 32768.0f;
            }
            return true;
        }
        at += 8 + qsizetype(size) + (size & 1);
    }
    return false;
}

inline std::vector<Clip> LoadCorpus(const QString& dir)
{
    std::vector<Clip> clips;
    QFile f(dir + "/truth.json");
    if (!f.open(QIODevice::ReadOnly)) return clips;
    for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).object()["clips"].toArray()) {
        const QJsonObject o = v.toObject();
        Clip c;
        c.name = o["name"].toString().toStdString();
        c.kind = o["kind"].toString().toStdString();
        c.bpm = o["bpm"].toDouble();
        for (const QJsonValue& b : o["beats"].toArray()) c.beats.push_back(b.toDouble());
        for (const QJsonValue& j : o["jumps"].toArray()) c.jumps.push_back(j.toDouble());
        c.stop = o["stop"].isNull() ? -1 : o["stop"].toDouble();
        if (ReadWav(dir + "/" + o["file"].toString(), c.samples, c.rate)) clips.push_back(std::move(c));
    }
    return clips;
}

struct Score {
    int truths = 0, detections = 0, matched = 0;
    double f1 = 0;
    double meanError = 0;      // seconds, the detection's time less the true beat's
    double lockAfterStart = 0;  // seconds from the first beat to the first of four beats matched in a row
    double lockAfterJump = -1;  // the same from a tempo jump, -1 without one
};

inline Score ScoreBeats(const Clip& clip, std::vector<double> fired, double tolerance = 0.070)
{
    std::sort(fired.begin(), fired.end());
    Score s;
    s.truths = int(clip.beats.size());
    s.detections = int(fired.size());
    std::vector<bool> used(fired.size(), false), hit(clip.beats.size(), false);
    double errors = 0;
    for (std::size_t i = 0; i < clip.beats.size(); ++i) {
        int best = -1;
        for (std::size_t j = 0; j < fired.size(); ++j) {
            if (used[j] || std::abs(fired[j] - clip.beats[i]) > tolerance) continue;
            if (best < 0 || std::abs(fired[j] - clip.beats[i]) < std::abs(fired[std::size_t(best)] - clip.beats[i])) best = int(j);
        }
        if (best < 0) continue;
        used[std::size_t(best)] = hit[i] = true;
        errors += fired[std::size_t(best)] - clip.beats[i];
        ++s.matched;
    }
    const double precision = s.detections ? double(s.matched) / s.detections : 0;
    const double recall = s.truths ? double(s.matched) / s.truths : 0;
    s.f1 = precision + recall > 0 ? 2 * precision * recall / (precision + recall) : 0;
    s.meanError = s.matched ? errors / s.matched : 0;
    auto lockFrom = [&](double from) {
        for (std::size_t i = 0; i + 3 < clip.beats.size(); ++i)
            if (clip.beats[i] >= from && hit[i] && hit[i + 1] && hit[i + 2] && hit[i + 3]) return clip.beats[i] - from;
        return clip.seconds() - from;
    };
    if (!clip.beats.empty()) s.lockAfterStart = lockFrom(clip.beats.front());
    if (!clip.jumps.empty()) s.lockAfterJump = lockFrom(clip.jumps.front());
    return s;
}

// A tracker fed a clip in fragments of 256 samples, as the sound input hands them over:
// feed gets each fragment and the time at its end, and returns the moments it lights at.
inline std::vector<double> Run(const Clip& clip, const std::function<void(const float*, int, double, std::vector<double>&)>& feed)
{
    std::vector<double> fired;
    constexpr int kFragment = 256;
    for (std::size_t at = 0; at < clip.samples.size(); at += kFragment) {
        const int n = int(std::min<std::size_t>(kFragment, clip.samples.size() - at));
        feed(clip.samples.data() + at, n, double(at + std::size_t(n)) / clip.rate, fired);
    }
    return fired;
}

}  // namespace beatscore
