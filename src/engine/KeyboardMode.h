#pragma once
// The keyboard and mouse mode: KEY lines evaluated for every key and button that went
// down since the last poll (KeyTmr), and the off state every so often (StopKeyboardGain).
#include <QStringList>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ConditionLines.h"
#include "engine/ModeSwitch.h"
#include "platform/MessageTimer.h"

namespace blinkora {

class LedOutput;

class KeyboardMode : public ModeRunner {
    Q_OBJECT
public:
    KeyboardMode(ModeSwitch& modes, LedOutput& output);

    MessageTimer* KeyTmr;
    MessageTimer* StopKeyboardGain;

    // The KEY lines; setLines takes an edit of where they are shown, loadLines replaces
    // them from elsewhere and tells the views.
    const QStringList& Lines() const { return lines_.shown(); }
    void setLines(const QStringList& lines) { lines_.set(lines); }
    void loadLines(const QStringList& lines);

    // The off interval as typed ("Zhasnout každých"), applied by ApplyGain (which throws
    // for text that is no interval).
    QString GainText = "50";
    void ApplyGain();

    // Where the kernel's input devices are read from (a Wayland session, no display), and
    // their keyboard layout (empty: the system's).
    QString Devices = "/dev/input";
    QString Layout;

    void Start();
    void Stop() override;
    void PollKeys();
    void KeyTmrTimer();
    void StopKeyboardGainTimer();
    void EvaluateKeyLine(std::string_view line, std::int32_t keyCode);

signals:
    void linesLoaded();
    // A key or button went down: its code (shown beside the lines).
    void keySeen(int code);
    // The source of the keys is known (after the first start).
    void sourceOpened(const QString& name);

private:
    LedOutput& output_;
    ConditionLines lines_;
    std::string_view evaluatingLine_;
    bool displayReported_ = false;
};

}  // namespace blinkora
