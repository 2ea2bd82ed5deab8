#pragma once
// The run modes: at most one runs. Every start goes through StopAll first; a new mode is
// a new runner added here.
#include <QObject>
#include <QSet>
#include <QString>
#include <string_view>
#include <vector>

namespace blinkora {

enum class Mode { None, Custom, Keyboard, Music, CpuRam };

class ModeSwitch;

// One mode with its own timers and data.
class ModeRunner : public QObject {
    Q_OBJECT
public:
    ModeRunner(ModeSwitch& modes, Mode mode);
    Mode mode() const { return mode_; }
    // Switches the mode's timers off; called by StopAll.
    virtual void Stop() = 0;

protected:
    // Stops whatever runs and makes this mode the running one.
    void BeginStart();
    void Started();
    // A mode reports each recurring error once while it runs; a changed one is new, and
    // an error counts as reported once it is shown (one dropped for another box comes
    // back at its next occurrence).
    void reportModeError(const QString& message, std::string_view line);
    QSet<QString> reportedErrors_;
    ModeSwitch& modes_;

private:
    Mode mode_;
};

class ModeSwitch : public QObject {
    Q_OBJECT
public:
    void add(ModeRunner* runner) { runners_.push_back(runner); }
    // Ends whatever mode runs: every mode's timers off, the key state no longer heard.
    void StopAll();
    Mode current() const { return current_; }
    void setCurrent(Mode mode);

signals:
    // After a stop (None) and after a start.
    void modeChanged(Mode mode);

private:
    std::vector<ModeRunner*> runners_;
    Mode current_ = Mode::None;
};

}  // namespace blinkora
