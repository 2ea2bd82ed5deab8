#include "MusicMode.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

#include "engine/ConditionRules.h"
#include "engine/LedOutput.h"
#include "platform/Convert.h"
#include "platform/Errors.h"

namespace blinkora {

MusicMode::MusicMode(ModeSwitch& modes, LedOutput& output)
    : ConditionMode(modes, Mode::Music, output, {"11111111 SND > 10;"}), Music(new MessageTimer(this, 25, false)),
      AudioIn1(new TAudioIn(this)), AudioOut1(new TAudioOut(this))
{
    Music->setObjectName("Music");
    Music->OnTimer = [this] { MusicTimer(); };
    AudioIn1->setObjectName("AudioIn1");
    AudioIn1->OnBufferFilled = [this](const char* data, int size) { return AudioIn1BufferFilled(data, size); };
    // Without the server the lines see silence, not the last level heard: said once, and
    // the recording begins again by itself when the server is back.
    AudioIn1->OnServerLost = [this] {
        SoundLevel = 0;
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

void MusicMode::Stop() { Music->setEnabled(false); }

void MusicMode::StopWaveInputGracefully() { AudioIn1->StopGracefully(); }

bool MusicMode::AudioIn1BufferFilled(const char* buffer, int size)
{
    std::int32_t level = 0;
    // The positive peak of the buffer read as signed 16-bit samples, whatever the bits.
    for (int i = 0; i + 1 < size; i += 2) {
        const auto sample =
            std::int16_t(std::uint16_t(std::uint8_t(buffer[i])) | std::uint16_t(std::uint8_t(buffer[i + 1]) << 8));
        if (sample > level) level = sample;
    }
    SoundLevel = level + SoundGain;
    // The samples as 16-bit values whatever the bits, as the peak reads them.
    samples_.resize(std::size_t(size / 2));
    std::memcpy(samples_.data(), buffer, samples_.size() * 2);
    Analysis.Feed(samples_.data(), int(samples_.size()), AudioIn1->FrameRate(), SoundGain);
    emit levelChanged();
    return true;
}

bool MusicMode::AudioOut1FillBuffer(char* buffer, int size)
{
    std::memset(buffer, 0, std::size_t(size));
    return true;
}

void MusicMode::EvaluateSoundLine(std::string_view line, double level)
{
    const SoundValues& v = Analysis.Values();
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
    EvaluateLines([this](std::string_view line) { EvaluateSoundLine(line, double(SoundLevel)); });
    // TEP holds for the first tick after a beat only.
    Analysis.TakeBeat();
}

}  // namespace blinkora
