#include "KeyboardMode.h"

#include "engine/ConditionRules.h"
#include "engine/LedOutput.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/KeyState.h"

namespace blinkora {

KeyboardMode::KeyboardMode(ModeSwitch& modes, LedOutput& output)
    : ModeRunner(modes, Mode::Keyboard), KeyTmr(new MessageTimer(this, 20, false)),
      StopKeyboardGain(new MessageTimer(this, 50, false)), output_(output)
{
    KeyTmr->setObjectName("KeyTmr");
    KeyTmr->OnTimer = [this] { KeyTmrTimer(); };
    StopKeyboardGain->setObjectName("StopKeyboardGain");
    StopKeyboardGain->OnTimer = [this] { StopKeyboardGainTimer(); };
    QStringList lines;
    for (const auto& line : DefaultKeyLines()) lines << QString::fromStdString(line);
    setLines(lines);
}

void KeyboardMode::loadLines(const QStringList& lines)
{
    setLines(lines);
    emit linesLoaded();
}

void KeyboardMode::ApplyGain() { StopKeyboardGain->setInterval(StrToInterval(GainText.toStdString())); }

void KeyboardMode::Start()
{
    BeginStart();
    ApplyGain();
    StopKeyboardGain->setEnabled(true);
    KeyTmr->setEnabled(true);
    Started();
    // Only what goes down from now on counts.
    KeyState& keys = KeyState::instance();
    keys.UseKernelDevices(Devices, Layout);
    const bool open = keys.Open();
    emit sourceOpened(keys.SourceName());
    // Listening also while no device is there: one that comes later is heard.
    keys.SetListening(true);
    if (!open && !displayReported_) {
        // Without a source the mode runs on its off timer alone; said once.
        displayReported_ = ReportError(keys.errorText());
    }
    keys.Clear();
}

void KeyboardMode::Stop()
{
    StopKeyboardGain->setEnabled(false);
    KeyTmr->setEnabled(false);
    reportedErrors_.clear();
}

void KeyboardMode::EvaluateKeyLine(std::string_view line, std::int32_t keyCode)
{
    if (auto format = blinkora::EvaluateKeyLine(line, keyCode)) output_.SendFormat(*format);
}

void KeyboardMode::PollKeys()
{
    KeyState& keys = KeyState::instance();
    // A press that reached the socket just before this tick counts in this poll.
    keys.Update();
    for (int code = 1; code <= 255; ++code) {
        if (!keys.WentDown(code)) continue;
        emit keySeen(code);
        for (const std::string& line : lines_.evaluated()) {
            evaluatingLine_ = line;
            EvaluateKeyLine(line, code);
        }
    }
}

void KeyboardMode::KeyTmrTimer()
{
    try {
        PollKeys();
    } catch (const AppError& e) {
        // The error ends this poll: the codes above it wait for the next one.
        reportModeError(QString::fromUtf8(e.what()), evaluatingLine_);
    }
}

void KeyboardMode::StopKeyboardGainTimer()
{
    try {
        output_.SendFormat(output_.OffFormat.toStdString());
    } catch (const AppError& e) {
        reportModeError(QString::fromUtf8(e.what()), {});
    }
}

}  // namespace blinkora
