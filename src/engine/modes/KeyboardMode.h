#pragma once
// The keyboard and mouse mode: KEY lines evaluated for every key and button that went
// down since the last poll (KeyTmr), and the off state every so often (StopKeyboardGain).
#include <QStringList>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/modes/ConditionMode.h"
#include "platform/MessageTimer.h"

#include "platform/Owned.h"

namespace blinkora {

class KeyboardMode : public ConditionMode {
    Q_OBJECT
public:
    KeyboardMode(ModeSwitch& modes, LedOutput& output);

    Owned<MessageTimer> KeyTmr;
    Owned<MessageTimer> StopKeyboardGain;

    // The off interval as typed ("Zhasnout každých"), applied by ApplyGain (which throws
    // for text that is no interval).
    QString GainText = "50";
    void ApplyGain();
    // The off interval counted from the last flash (every flash lasts it), not a clock of
    // its own.
    bool OffAfterFlash = false;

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
    // A key or button went down: its code (shown beside the lines).
    void keySeen(int code);
    // The source of the keys is known (after the first start).
    void sourceOpened(const QString& name);

private:
    bool displayReported_ = false;
};

}  // namespace blinkora
