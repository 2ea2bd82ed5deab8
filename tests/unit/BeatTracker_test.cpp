// The beat tracker on clips of the beat corpus (bench/beat_corpus.py, made here): a steady
// pattern, a tempo ramp, a break of two bars over a pad, and a stop into silence. The
// bounds are loose; the benchmark gives the figures on the whole corpus.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../../bench/BeatScore.h"
#include "engine/sound/BeatTracker.h"
#include "engine/sound/SoundAnalysis.h"

using namespace blinkora;

namespace {

// The moments a tracker lights at, fed as the sound input feeds it.
std::vector<double> beatsOf(const beatscore::Clip& clip, double* bpm = nullptr)
{
    SoundAnalysis analysis(clip.rate);
    analysis.BeatsScheduled = true;
    std::vector<std::int16_t> pcm;
    auto fired = beatscore::Run(clip, [&](const float* x, int n, double now, std::vector<double>& out) {
        pcm.resize(std::size_t(n));
        for (int i = 0; i < n; ++i) pcm[std::size_t(i)] = std::int16_t(std::clamp(x[i] * 32768.0f, -32768.0f, 32767.0f));
        analysis.Feed(pcm.data(), n, clip.rate, 0);
        for (double b : analysis.TakeBeats()) out.push_back(std::max(b, now));
    });
    if (bpm) *bpm = analysis.Values().bpm;
    return fired;
}

class BeatTrackerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        QProcess make;
        make.start("python3", {SOURCE_DIR "/bench/beat_corpus.py", dir_->path(), "--seconds", "16", "--only",
                               "steady-120,ramp-100-130,break-124,silence-120,steady-70"});
        ASSERT_TRUE(make.waitForFinished(120000)) << make.errorString().toStdString();
        ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
        clips_ = new std::vector<beatscore::Clip>(beatscore::LoadCorpus(dir_->path()));
    }
    static void TearDownTestSuite()
    {
        delete clips_;
        delete dir_;
    }
    static const beatscore::Clip& clip(const std::string& name)
    {
        for (const beatscore::Clip& c : *clips_)
            if (c.name == name) return c;
        ADD_FAILURE() << "no clip " << name;
        static beatscore::Clip none;
        return none;
    }
    static QTemporaryDir* dir_;
    static std::vector<beatscore::Clip>* clips_;
};
QTemporaryDir* BeatTrackerTest::dir_ = nullptr;
std::vector<beatscore::Clip>* BeatTrackerTest::clips_ = nullptr;

}  // namespace

TEST_F(BeatTrackerTest, LocksOnSteadyPatternsAndLightsOnTheBeatItself)
{
    for (const char* name : {"steady-120", "steady-70"}) {
        SCOPED_TRACE(name);
        const beatscore::Clip& c = clip(name);
        double bpm = 0;
        const beatscore::Score s = beatscore::ScoreBeats(c, beatsOf(c, &bpm));
        EXPECT_GE(s.f1, 0.85);
        EXPECT_LE(s.lockAfterStart, 4.0);
        EXPECT_LT(std::abs(s.meanError), 0.015);  // on the beat, not after it
        EXPECT_NEAR(bpm, c.bpm, 0.03 * c.bpm);
    }
}

TEST_F(BeatTrackerTest, FollowsARampAndHoldsThroughABreak)
{
    for (const char* name : {"ramp-100-130", "break-124"}) {
        SCOPED_TRACE(name);
        const beatscore::Clip& c = clip(name);
        EXPECT_GE(beatscore::ScoreBeats(c, beatsOf(c)).f1, 0.85);
    }
}

// No beat in the silence after the music stops, and no tempo a few seconds on.
TEST_F(BeatTrackerTest, SilenceAfterTheMusicIsDark)
{
    const beatscore::Clip& c = clip("silence-120");
    double bpm = -1;
    const std::vector<double> fired = beatsOf(c, &bpm);
    EXPECT_GE(beatscore::ScoreBeats(c, fired).f1, 0.8);
    for (double t : fired) EXPECT_LT(t, c.stop + 0.6) << "a beat in the silence";
    EXPECT_EQ(bpm, 0);
}
