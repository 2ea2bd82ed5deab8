#pragma once
// The run modes: at most one runs. Every start goes through StopAll first; a new mode is
// a new runner added here.
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace blinkora {

// The built-in modes; a mode added later is Mode(n) for an n of its own from kFirstAddedMode
// on, written in its row of the mode table (a test holds the table's numbers apart).
enum class Mode : int { None, Custom, Keyboard, Music, CpuRam };
inline constexpr int kFirstAddedMode = 16;

class ModeSwitch;

// One mode with its own timers and data.
class ModeRunner : public QObject {
    Q_OBJECT
public:
    ModeRunner(ModeSwitch& modes, Mode mode);
    Mode mode() const { return mode_; }
    // Switches the mode's timers off (and whatever it listens to); called by StopAll,
    // after which the mode's errors may be reported again.
    virtual void Stop() = 0;
    void StopRun();
    // What Settings.ini and the scheme files keep of the mode: the light show's rows, a
    // condition mode's lines. LoadList replaces it from elsewhere and tells the views.
    virtual const QStringList& List() const = 0;
    virtual void LoadList(const QStringList& list) = 0;

protected:
    // Stops whatever runs and makes this mode the running one.
    void BeginStart();
    void Started();
    // A mode reports each recurring error once while it runs; a changed one is new, and
    // an error counts as reported once it is shown (one dropped for another box comes
    // back at its next occurrence).
    void reportModeError(const QString& message, std::string_view line);
    QSet<QString> reportedErrors_;
    QSet<QString> toldErrors_;
    ModeSwitch& modes_;

private:
    Mode mode_;
};

class ModeSwitch : public QObject {
    Q_OBJECT
public:
    void add(ModeRunner* runner) { runners_.push_back(runner); }
    // Ends whatever mode runs: every mode's timers off.
    void StopAll();
    Mode current() const { return current_; }
    void setCurrent(Mode mode);
    // The look of a row that recalls a preset ("P=Evening,hold=…,fade=…") for the mode that
    // plays it: the preset's palette letters and brightness put in force, its state or effect
    // row given, with the row's fade and hold (ms); nullopt with why for a preset there is
    // not, or one that starts a mode. Set by the engine.
    std::function<std::optional<std::string>(std::string_view row, int* fade, int* hold, QString* why)> PresetLook;

signals:
    // After a stop (None) and after a start.
    void modeChanged(Mode mode);
    // A mode met an error while it ran (each once while it runs, as it is reported).
    void errorMet(const QString& message);

private:
    std::vector<ModeRunner*> runners_;
    Mode current_ = Mode::None;
};

}  // namespace blinkora
