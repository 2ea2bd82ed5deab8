#include "engine/modes/KeyboardMode.h"

#include "engine/modes/ConditionRules.h"
#include "engine/output/LedOutput.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/KeyState.h"

namespace blinkora {

namespace {
QStringList defaultLines()
{
    QStringList lines;
    for (const auto& line : DefaultKeyLines()) lines << QString::fromStdString(line);
    return lines;
}
}  // namespace

KeyboardMode::KeyboardMode(ModeSwitch& modes, LedOutput& output)
    : ConditionMode(modes, Mode::Keyboard, output, defaultLines()), KeyTmr(new MessageTimer(this, 20, false)),
      StopKeyboardGain(new MessageTimer(this, 50, false))
{
    KeyTmr->setObjectName("KeyTmr");
    KeyTmr->OnTimer = [this] { KeyTmrTimer(); };
    StopKeyboardGain->setObjectName("StopKeyboardGain");
    StopKeyboardGain->OnTimer = [this] { StopKeyboardGainTimer(); };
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
    // The desktop's keys are no longer heard.
    KeyState::instance().SetListening(false);
}

void KeyboardMode::EvaluateKeyLine(std::string_view line, std::int32_t keyCode)
{
    if (auto format = MatchKeyLine(line, keyCode)) {
        EffectInputs in;
        in.values[int(RuleValue::KEY)] = keyCode;
        SendLineState(*format, in);
        // Enabling the timer again starts its count again.
        if (OffAfterFlash && StopKeyboardGain->Enabled()) {
            StopKeyboardGain->setEnabled(false);
            StopKeyboardGain->setEnabled(true);
        }
    }
}

void KeyboardMode::PollKeys()
{
    KeyState& keys = KeyState::instance();
    // A press that reached the socket just before this tick counts in this poll.
    keys.Update();
    bool pressed = false;
    for (int code = 1; code <= 255; ++code) {
        if (!keys.WentDown(code)) continue;
        pressed = true;
        emit keySeen(code);
        // An error ends this poll: the codes above it wait for the next one.
        if (!EvaluateLines([&](std::string_view line) { EvaluateKeyLine(line, code); })) return;
    }
    // A key's flash fades on between the presses.
    if (!pressed) FadeWithoutPass();
}

void KeyboardMode::KeyTmrTimer() { PollKeys(); }

void KeyboardMode::StopKeyboardGainTimer()
{
    // A flash that still fades ends dark by itself; the off state follows it.
    if (Fading()) return;
    try {
        output_.SendFormat(output_.OffFormat.toStdString());
    } catch (const AppError& e) {
        reportModeError(QString::fromUtf8(e.what()), {});
    }
}

}  // namespace blinkora
