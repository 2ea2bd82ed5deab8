#include "engine/modes/MusicMode.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/modes/ConditionRules.h"
#include "engine/output/LedOutput.h"
#include "platform/Convert.h"
#include "platform/Errors.h"

namespace blinkora {

MusicMode::MusicMode(ModeSwitch& modes, LedOutput& output)
    : ConditionMode(modes, Mode::Music, output, {"11111111 SND > 10;"}), Music(new MessageTimer(this, 25, false)),
      AudioIn1(new TAudioIn(this)), AudioOut1(new TAudioOut(this))
{
    Music->setObjectName("Music");
    Music->OnTimer = [this] { MusicTimer(); };
    clock_.start();
    due_.setSingleShot(true);
    due_.setTimerType(Qt::PreciseTimer);
    connect(&due_, &QTimer::timeout, this, [this] { dueNow(); });
    Analysis.BeatsScheduled = true;
    AudioIn1->setObjectName("AudioIn1");
    AudioIn1->OnBufferFilled = [this](const char* data, int size) { return AudioIn1BufferFilled(data, size); };
    // Without the server the lines see silence, not the last level heard: said once, and
    // the recording begins again by itself when the server is back.
    AudioIn1->OnServerLost = [this] {
        SoundLevel = seenLevel_ = 0;
        peaks_.clear();
        Analysis.Silence();
        emit levelChanged();
        if (!serverLostSaid_)
            serverLostSaid_ = ReportError(QCoreApplication::translate(
                "MusicMode", "Zvukový server přestal odpovídat: režim hudby vidí ticho a znovu nahrává, jakmile server poběží."));
    };
    AudioOut1->setObjectName("AudioOut1");
    AudioOut1->OnFillBuffer = [this](char* data, int size) { return AudioOut1FillBuffer(data, size); };
    AudioOut1->OnOpened = [this] {
        AudioOut1->setPaused(false);
        noDeviceSaid_ = false;
        serverLostSaid_ = false;
    };
}

void MusicMode::Apply(MusicSetting s)
{
    const std::string text = SettingText(s).toStdString();
    switch (s) {
    case MusicSetting::Timer: Music->setInterval(StrToInterval(text)); break;
    case MusicSetting::Max:
        setMaxValue(StrToInt(text));
        emit levelChanged();
        break;
    case MusicSetting::BufSize: AudioIn1->setBufferSize(StrToInt(text)); break;
    case MusicSetting::FrameRate: AudioIn1->setFrameRate(StrToInt(text)); break;
    case MusicSetting::BufCnt: AudioIn1->setNumBuffers(StrToInt(text)); break;
    case MusicSetting::Bits: AudioIn1->setQuantization(StrToInt(text)); break;
    case MusicSetting::WaveDevice: AudioIn1->setWaveDevice(StrToInt(text)); break;
    case MusicSetting::Gain: SoundGain = std::int16_t(std::uint16_t(std::uint32_t(StrToInt(text)))); break;
    case MusicSetting::Delay: delay_ = std::clamp(StrToInt(text), 0, kMaxMusicDelay); break;
    }
}

void MusicMode::loadSetting(MusicSetting s, const QString& text)
{
    // A text that is no number stays as typed and the value in force stays as it was.
    setSettingText(s, text);
    try {
        Apply(s);
    } catch (const AppError&) {
    }
    emit settingsLoaded();
}

bool MusicMode::OpenAudioOutput()
{
    if (AudioOut1->Active()) return true;
    AudioOut1->setPaused(true);
    if (AudioOut1->Start()) {
        AudioOut1->setPaused(false);
        noDeviceSaid_ = false;
        return true;
    }
    if (OnNoAudioDevice) {
        OnNoAudioDevice();
    } else if (!noDeviceSaid_) {
        noDeviceSaid_ = true;
        std::fprintf(stderr, "No audio device opened\n");
    }
    return false;
}

QString MusicMode::Start()
{
    BeginStart();
    const bool output = OpenAudioOutput();
    Music->setEnabled(true);
    Started();
    const bool input = AudioIn1->Start();
    if (!output || AudioIn1->WaitingForServer())
        return QCoreApplication::translate("MusicMode", "No audio device opened: zvukový server neběží; režim hudby běží na tichu a začne "
                                 "nahrávat, jakmile server poběží");
    if (!input) return QCoreApplication::translate("MusicMode", "Nahrávací zařízení %1 nelze otevřít").arg(AudioIn1->WaveDevice());
    return {};
}

void MusicMode::Stop()
{
    Music->setEnabled(false);
    later_.clear();
    due_.stop();
    Analysis.TakeBeat();
}

void MusicMode::StopWaveInputGracefully() { AudioIn1->StopGracefully(); }

bool MusicMode::AudioIn1BufferFilled(const char* buffer, int size)
{
    // The samples as signed 16-bit values whatever the bits, as the peak reads them, the
    // pairs of bytes counted on from the last fragment's.
    const long window = std::max(1, AudioIn1->OpenedBufferSize() / 2);
    samples_.clear();
    auto take = [this, window](std::uint8_t low, std::uint8_t high) {
        const auto sample = std::int16_t(std::uint16_t(low) | std::uint16_t(high << 8));
        samples_.push_back(sample);
        ++sampleCount_;
        while (!peaks_.empty() && peaks_.back().second <= sample) peaks_.pop_back();
        peaks_.emplace_back(sampleCount_, sample);
        while (peaks_.front().first <= sampleCount_ - window) peaks_.pop_front();
    };
    int i = 0;
    if (oddByte_ >= 0 && size > 0) {
        take(std::uint8_t(oddByte_), std::uint8_t(buffer[0]));
        oddByte_ = -1;
        i = 1;
    }
    for (; i + 1 < size; i += 2) take(std::uint8_t(buffer[i]), std::uint8_t(buffer[i + 1]));
    if (i < size) oddByte_ = std::uint8_t(buffer[i]);
    // The positive peak of the newest Buf_Size bytes.
    SoundLevel = (peaks_.empty() ? 0 : std::max<std::int32_t>(0, peaks_.front().second)) + SoundGain;
    Analysis.Feed(samples_.data(), int(samples_.size()), AudioIn1->FrameRate(), SoundGain);
    // Each beat at its moment: the fragment that told it ends now, and the sound of its
    // last sample reached the input about a fragment ago.
    const double now = nowMs();
    for (double beat : Analysis.TakeBeats())
        schedule({now + 1000.0 * (beat - Analysis.Now()) - AudioIn1->FragmentMs() + delay_, Later::Beat, 0, {}});
    if (delay_ > 0)
        schedule({now + delay_, Later::Seen, SoundLevel, Analysis.Values()});  // the bands of now, seen later
    else
        evaluateBetweenTicks();
    emit levelChanged();
    return true;
}

void MusicMode::evaluateBetweenTicks()
{
    if (!Music->isCounting()) return;
    EvaluateLinesQuietly([this](std::string_view line) { EvaluateSoundLine(line, double(SeenLevel())); });
}

void MusicMode::schedule(Later later)
{
    auto at = std::upper_bound(later_.begin(), later_.end(), later.at, [](double t, const Later& l) { return t < l.at; });
    later_.insert(at, std::move(later));
    due_.start(std::max(0, int(std::ceil(later_.front().at - nowMs()))));
}

void MusicMode::dueNow()
{
    while (!later_.empty() && later_.front().at <= nowMs() + 0.5) {
        const Later l = later_.front();
        later_.pop_front();
        switch (l.kind) {
        case Later::Beat:
            // The beat's pass is a tick of its own: TEP holds from it for one interval of
            // Music, whose next tick comes then and sees it no more (as TEP held for the
            // one tick after a beat).
            Analysis.ShowBeat();
            beatPassed_ = false;
            if (Music->isCounting()) {
                Music->Restart();
                EvaluateLines([this](std::string_view line) { EvaluateSoundLine(line, double(SeenLevel())); });
                beatPassed_ = true;
            }
            schedule({l.at + std::max(1.0, Music->Interval() - 1.0), Later::BeatEnd, 0, {}});
            emit levelChanged();
            break;
        case Later::BeatEnd:
            Analysis.TakeBeat();
            beatPassed_ = false;
            evaluateBetweenTicks();
            break;
        case Later::Seen:
            seenLevel_ = l.level;
            seenValues_ = l.values;
            evaluateBetweenTicks();
            break;
        }
    }
    if (!later_.empty()) due_.start(std::max(0, int(std::ceil(later_.front().at - nowMs()))));
}
bool MusicMode::AudioOut1FillBuffer(char* buffer, int size)
{
    std::memset(buffer, 0, std::size_t(size));
    return true;
}

void MusicMode::EvaluateSoundLine(std::string_view line, double level)
{
    // The bands are worked out only for a line that compares one of them.
    const bool bands = line.find("BAS") != std::string_view::npos || line.find("STR") != std::string_view::npos ||
                       line.find("VYS") != std::string_view::npos;
    SoundValues v = delay_ > 0 ? seenValues_ : bands ? Analysis.Values() : Analysis.Latest();
    v.beat = Analysis.Beat() ? 1 : 0;
    if (auto format = MatchSoundLine(line, level, maxValue_, v)) {
        EffectInputs in;
        in.soundMax = maxValue_;
        in.values[int(RuleValue::SND)] = level;
        in.values[int(RuleValue::BAS)] = v.bass;
        in.values[int(RuleValue::STR)] = v.middle;
        in.values[int(RuleValue::VYS)] = v.treble;
        in.values[int(RuleValue::TEP)] = v.beat;
        in.values[int(RuleValue::BPM)] = v.bpm;
        SendLineState(*format, in);
    }
}

void MusicMode::MusicTimer()
{
    // A beat has one full pass, its own: the tick an interval after it, early or late
    // as timers are, sees it no more (the end of its interval is not its own).
    if (std::exchange(beatPassed_, false)) Analysis.TakeBeat();
    EvaluateLines([this](std::string_view line) { EvaluateSoundLine(line, double(SeenLevel())); });
}

}  // namespace blinkora
