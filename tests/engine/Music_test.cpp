// The music mode in fragments, with no window: the level as the peak of the newest
// Buf_Size bytes, the lines evaluated as soon as a fragment comes and on the ticks (a
// fragment sends only what changes the LEDs), Timer 0 stopping both, and Delay.
#include <QElapsedTimer>
#include <cmath>

#include "EngineFixture.h"

namespace {

constexpr int kRate = 44100;

class MusicTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        start();
        engine->Commands.SetLines(Mode::Music, {"11111111 SND > 10;", "00000000 SND < 10;"});
    }
    // A fragment of n samples of a sine (amplitude of full scale), as the input hands one over.
    void fragment(int n, double hz, double amplitude)
    {
        QByteArray b(2 * n, '\0');
        for (int i = 0; i < n; ++i) {
            const auto s = std::int16_t(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * (phase_ + i) / kRate)));
            std::memcpy(b.data() + 2 * i, &s, 2);
        }
        phase_ += n;
        engine->Music.AudioIn1->DeliverForTesting(b);
    }
    long phase_ = 0;
};

}  // namespace

// The level is the peak of the newest Buf_Size bytes, whatever the fragments: a tone stays
// in it until as many bytes of silence have come, and a fragment's level is the window's.
TEST_F(MusicTest, TheLevelIsThePeakOfTheNewestBufSizeBytes)
{
    engine->Commands.Start("music");
    const struct {
        int fragment;  // samples
        double amplitude;
        int level;  // SoundLevel after it
    } steps[] = {
        {256, 0.5, 16384}, {256, 0.0, 16384}, {256, 0.0, 16384}, {256, 0.0, 16384},  // 768 of the 1,000 samples silent
        {256, 0.0, 0},                                                                 // 1,024: the tone has left the window
        {100, 0.25, 8192}, {999, 0.0, 8192}, {1, 0.0, 0},                              // one sample past the window
    };
    for (const auto& s : steps) {
        fragment(s.fragment, 1000, s.amplitude);
        // The sine's samples come within 1.5 % of its peak.
        EXPECT_NEAR(engine->Music.SoundLevel, s.level, 0.015 * s.level) << s.fragment << " at " << s.amplitude;
    }
    // A smaller Buf_Size is a shorter window from the next start.
    engine->Commands.SetMusicText(MusicSetting::BufSize, "512");
    engine->Commands.ApplyMusic(MusicSetting::BufSize);
    engine->Commands.Stop();
    engine->Commands.Start("music");
    fragment(100, 1000, 0.5);
    fragment(256, 1000, 0.0);
    EXPECT_EQ(engine->Music.SoundLevel, 0);
}

// A fragment's pass sends at once what changes the LEDs and nothing that does not; every
// tick sends while a line holds, as before; Timer 0 stops both.
TEST_F(MusicTest, TheLinesRunOnEachFragmentAndOnEachTick)
{
    engine->Commands.Start("music");
    int n = calls().size();
    fragment(256, 1000, 0.5);
    EXPECT_EQ(sentSince(n), QStringList{"11111111"});  // no tick yet
    fragment(256, 1000, 0.5);
    fragment(256, 1000, 0.5);
    EXPECT_EQ(sentSince(n), QStringList{"11111111"});  // nothing changed
    engine->Music.MusicTimer();
    EXPECT_EQ(sentSince(n), (QStringList{"11111111", "11111111"}));
    for (int i = 0; i < 4; ++i) fragment(256, 1000, 0.0);
    EXPECT_EQ(sentSince(n).last(), "00000000");
    EXPECT_EQ(sentSince(n).size(), 3);
    engine->Commands.SetMusicText(MusicSetting::Timer, "0");
    engine->Commands.ApplyMusic(MusicSetting::Timer);
    n = calls().size();
    fragment(256, 1000, 0.5);
    EXPECT_GT(engine->Music.SoundLevel, 16000);  // the meter moves on
    EXPECT_EQ(sentSince(n), QStringList{});
}

// An effect line that follows the level draws with each fragment once its line holds, not
// only on the ticks, and sends nothing while its frame stays the same.
TEST_F(MusicTest, AnEffectLineFollowsTheLevelWithEachFragment)
{
    engine->Commands.SetLines(Mode::Music, {"E=meter,value=SND,colors=G SND >= 0;"});
    engine->Commands.SetMusicText(MusicSetting::Timer, "5000");  // no tick comes by itself
    engine->Commands.ApplyMusic(MusicSetting::Timer);
    engine->Commands.Start("music");
    fragment(256, 1000, 0.5);
    engine->Music.MusicTimer();  // the line begins to hold
    int n = calls().size();
    for (int i = 0; i < 4; ++i) fragment(256, 1000, 0.0);  // the tone leaves the level's window
    ASSERT_FALSE(sentSince(n).isEmpty());
    EXPECT_EQ(sentSince(n).last(), "00000000");
    n = calls().size();
    fragment(256, 1000, 0.0);
    fragment(256, 1000, 0.0);
    EXPECT_EQ(sentSince(n), QStringList{});  // the same frame: nothing sent
    fragment(256, 1000, 0.5);
    ASSERT_FALSE(sentSince(n).isEmpty());
    EXPECT_NE(sentSince(n).last(), "00000000");
}

// With a delay the lines see each fragment that much later, and only then.
TEST_F(MusicTest, DelayShowsTheSoundThatMuchLater)
{
    EXPECT_THROW(engine->Commands.SetMusicValue(MusicSetting::Delay, "-1"), CommandError);
    EXPECT_THROW(engine->Commands.SetMusicValue(MusicSetting::Delay, "fast"), CommandError);
    engine->Commands.SetMusicValue(MusicSetting::Delay, "150");
    EXPECT_EQ(engine->Music.Delay(), 150);
    engine->Commands.Start("music");
    const int n = calls().size();
    QElapsedTimer clock;
    clock.start();
    fragment(256, 1000, 0.5);
    engine->Music.MusicTimer();  // a tick now sees the silence of 150 ms ago
    EXPECT_EQ(sentSince(n), QStringList{"00000000"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return sentSince(n).contains("11111111"); }, 1000));
    EXPECT_GE(clock.elapsed(), 145);
    EXPECT_LT(clock.elapsed(), 400);
    engine->Commands.SetMusicValue(MusicSetting::Delay, "0");
}

// The input, the gain and Max from outside: each checked with its reason, each in force at
// the next fragment.
TEST_F(MusicTest, TheInputTheGainAndMaxFromOutsideAreCheckedAndInForce)
{
    const struct {
        MusicSetting setting;
        const char* text;
        bool taken;
    } cases[] = {
        {MusicSetting::Gain, "32768", false},    {MusicSetting::Gain, "-32769", false}, {MusicSetting::Gain, "loud", false},
        {MusicSetting::Max, "0", false},         {MusicSetting::Max, "2147483648", false},
        {MusicSetting::WaveDevice, "-3", false}, {MusicSetting::WaveDevice, "1.5", false},
        {MusicSetting::Gain, "-32768", true},    {MusicSetting::Max, "1", true},        {MusicSetting::WaveDevice, "-2", true},
        // Without a sound server the inputs are not known: a number waits for one.
        {MusicSetting::WaveDevice, "3", true},
    };
    for (const auto& c : cases) {
        const QString before = engine->Music.SettingText(c.setting);
        if (c.taken) {
            EXPECT_NO_THROW(engine->Commands.SetMusicValue(c.setting, c.text)) << c.text;
            EXPECT_EQ(engine->Music.SettingText(c.setting), c.text);
        } else {
            EXPECT_THROW(engine->Commands.SetMusicValue(c.setting, c.text), CommandError) << c.text;
            EXPECT_EQ(engine->Music.SettingText(c.setting), before) << c.text;
        }
    }
    EXPECT_EQ(engine->Music.AudioIn1->WaveDevice(), 3);
    engine->Commands.SetMusicValue(MusicSetting::Gain, "0");
    engine->Commands.SetMusicValue(MusicSetting::Max, "10000");
    engine->Commands.Start("music");
    // A tone of 655 (6.5 % of 10,000) is under the line's 10 %; a gain of 500 or a Max of
    // 5,000 lifts it over.
    auto shown = [&] {
        fragment(1000, 1000, 0.02);
        return engine->Output.CurrentFormat;
    };
    EXPECT_EQ(shown(), "00000000");
    engine->Commands.SetMusicValue(MusicSetting::Gain, "500");
    EXPECT_EQ(shown(), "11111111");
    engine->Commands.SetMusicValue(MusicSetting::Gain, "0");
    EXPECT_EQ(shown(), "00000000");
    engine->Commands.SetMusicValue(MusicSetting::Max, "5000");
    EXPECT_EQ(shown(), "11111111");
    EXPECT_EQ(sentSince(0).last(), "11111111");  // as the plug-in got it
}
