#pragma once
// The page of the keyboard and mouse mode: the off interval, the KEY lines, the key test
// and the start and stop buttons.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "engine/Engine.h"
#include "ui/ModePage.h"

namespace blinkora {

class KeyboardPage : public ModePage {
    Q_OBJECT
public:
    KeyboardPage(QWidget* page, CommandLayer& commands);

    QLineEdit* ZhasnoutTime;
    QLabel* KeyAc;
    // Which source the keys come from: XInput2 in an X11 session, the kernel's devices in
    // a Wayland session.
    QLabel* KeySource;
    QPlainTextEdit* KeyPodminky;
    QPushButton* Button4;
    QToolButton* StartKeyboard;
    QToolButton* Stop2;
    // The off interval counted from the last flash.
    QCheckBox* OffAfterFlash;

    void ZhasnoutTimeKeyUp();
    void Button4Click();
    void StartKeyboardClick();
    void Stop2Click();
    QAbstractButton* StartButton() const override { return StartKeyboard; }
    void SetModeButtons(Mode running, bool atStart) override;
    // The edits show the engine's values (after a load).
    void showValues();

private:
    CommandLayer& commands_;
    const Engine& engine_;
};

}  // namespace blinkora
