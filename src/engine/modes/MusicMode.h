#pragma once
// The music mode: the wave input's fragments give SoundLevel (the peak of the newest
// Buf_Size bytes) and the analysis, and the SND lines are evaluated as soon as a fragment
// has been analysed and on every tick of Music; each beat lights at its predicted moment.
// Delay puts all of it later by its milliseconds, for speakers far from the sound. A
// silent wave output runs beside it.
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <array>
#include <deque>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/modes/ConditionMode.h"
#include "engine/sound/SoundAnalysis.h"
#include "platform/AudioIO.h"
#include "platform/MessageTimer.h"

#include "platform/Owned.h"

namespace blinkora {

// The capture settings, each as typed and applied on Enter.
enum class MusicSetting { Timer, Max, BufSize, FrameRate, BufCnt, Bits, WaveDevice, Gain, Delay };
inline constexpr int kMusicSettings = 9;
// The longest delay the lines can be given, in ms.
inline constexpr int kMaxMusicDelay = 10000;

class MusicMode : public ConditionMode {
    Q_OBJECT
public:
    MusicMode(ModeSwitch& modes, LedOutput& output);

    Owned<MessageTimer> Music;
    Owned<TAudioIn> AudioIn1;
    Owned<TAudioOut> AudioOut1;
    std::int32_t SoundLevel = 0;
    std::int16_t SoundGain = 0;
    // The bands, the beat and the tempo of the buffers as they come.
    SoundAnalysis Analysis;
    // The level that is 100 % (the meter's maximum; a negative one is kept as 0).
    int MaxValue() const { return maxValue_; }
    void setMaxValue(int value) { maxValue_ = value < 0 ? 0 : value; }
    // The input recorded from (-1 the default, -2 what the computer plays, n the n-th).
    int WaveDevice() const { return AudioIn1->WaveDevice(); }

    // Each setting as typed; Apply puts the text in force as Enter in its edit does (and
    // throws for text that is no number); loadSetting puts text in its place and in force
    // where it is a number, and tells the views.
    const QString& SettingText(MusicSetting s) const { return texts_[std::size_t(s)]; }
    void setSettingText(MusicSetting s, const QString& text) { texts_[std::size_t(s)] = text; }
    void Apply(MusicSetting s);
    void loadSetting(MusicSetting s, const QString& text);

    // Told when the silent output cannot be opened ("No audio device opened"); without a
    // listener it goes to standard error, once until the output has opened. The output
    // opens by itself as soon as a sound server answers.
    std::function<void()> OnNoAudioDevice;
    bool OpenAudioOutput();

    // Starts the mode; what keeps it from hearing anything, or empty (the window shows
    // nothing of it, as the input's failures have always been silent there; a call from
    // a script fails with it). Without a sound server the mode runs on silence and
    // records as soon as one answers.
    QString Start();
    void Stop() override;
    // Ends the recording after the buffers in flight.
    void StopWaveInputGracefully();
    bool AudioIn1BufferFilled(const char* buffer, int size);
    bool AudioOut1FillBuffer(char* buffer, int size);
    void EvaluateSoundLine(std::string_view line, double level);
    void MusicTimer();
    // The delay of what the lines see, in ms (0 … kMaxMusicDelay).
    int Delay() const { return delay_; }
    // The level the lines see now: SoundLevel, or the one of Delay ago.
    std::int32_t SeenLevel() const { return delay_ > 0 ? seenLevel_ : SoundLevel; }

signals:
    void settingsLoaded();
    // SoundLevel changed (a buffer came), or the maximum did.
    void levelChanged();

private:
    // What happens later, at its moment on clock_: a beat lit, its end, the values of a
    // fragment seen Delay after it came.
    struct Later {
        double at;
        enum Kind { Beat, BeatEnd, Seen } kind;
        std::int32_t level = 0;
        SoundValues values;
    };
    void schedule(Later later);
    void dueNow();
    void evaluateBetweenTicks();
    double nowMs() const { return double(clock_.nsecsElapsed()) / 1e6; }
    std::vector<std::int16_t> samples_;
    // The level's window: the samples of the newest Buf_Size bytes, their peak kept by a
    // queue of the samples no later one is above.
    std::deque<std::pair<long, std::int16_t>> peaks_;
    long sampleCount_ = 0;
    int oddByte_ = -1;  // a fragment's last byte, the first of the next sample
    int delay_ = 0;
    std::int32_t seenLevel_ = 0;
    SoundValues seenValues_;
    QElapsedTimer clock_;
    QTimer due_;
    std::deque<Later> later_;
    int maxValue_ = 10000;
    std::array<QString, kMusicSettings> texts_ = {"25", "10000", "2000", "44100", "2", "16", "-1", "0", "0"};
    bool noDeviceSaid_ = false;
    bool serverLostSaid_ = false;
    bool beatPassed_ = false;  // the beat shown had its own full pass
};

}  // namespace blinkora
