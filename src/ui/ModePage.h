#pragma once
// A page of a mode: the button that starts it (clicked at program start when the settings
// say so) and its start and stop buttons, set for whatever runs.
#include <QAbstractButton>
#include <QObject>

#include "engine/modes/ModeSwitch.h"

namespace blinkora {

class ModePage : public QObject {
    Q_OBJECT
public:
    ModePage(QObject* parent, Mode mode) : QObject(parent), mode_(mode) {}
    Mode mode() const { return mode_; }
    virtual QAbstractButton* StartButton() const = 0;
    // atStart: no mode has run yet since the program started.
    virtual void SetModeButtons(Mode running, bool atStart) = 0;

private:
    Mode mode_;
};

}  // namespace blinkora
