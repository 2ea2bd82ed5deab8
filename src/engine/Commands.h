#pragma once
// The ways into the engine: the bus, the window's pages and whatever comes later change
// the engine's state through these calls, each with its checks and one text for its
// error, and hear what changed through the signals here.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <string_view>

#include "engine/ModeSwitch.h"
#include "platform/Convert.h"

namespace blinkora {

class Engine;

inline constexpr const char* kEmptySequence = QT_TRANSLATE_NOOP("Commands", "Sestava je prázdná");
inline constexpr const char* kEnding = QT_TRANSLATE_NOOP("Commands", "Blinkora se právě ukončuje");

// A call refused with its reason; nothing changed. A bad argument (a name of no mode, a
// state too long) is told apart from a call that could not be done now.
class CommandError : public AppError {
public:
    enum class Kind { BadArgument, Failed };
    CommandError(Kind kind, const QString& message) : AppError(message.toStdString()), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// How a call of a way in ended: done, or refused with the kind and text every adapter
// answers it by (the bus's error name, the web's status).
struct CommandOutcome {
    bool done = true;
    CommandError::Kind kind = CommandError::Kind::Failed;
    QString message;
};

class CommandLayer : public QObject {
    Q_OBJECT
public:
    explicit CommandLayer(Engine& engine);

    // Runs call, one or more of the commands below, and says how it ended: a CommandError
    // by its kind, any other error of what it ran as a failure.
    static CommandOutcome Run(const std::function<void()>& call);

    // Each throws CommandError (or the AppError of what it ran) when it cannot be done,
    // and every one is refused once the program has begun to end.

    // Starts the mode of that name (down, up, keyboard, music, cpuram): what keeps it from
    // hearing anything though it runs (no sound server), or empty.
    QString Start(const QString& name);
    void Stop();
    // Sends a state as a manual entry does ("?" keeps an LED).
    void SendFormat(std::string_view state);
    // Opens a scheme file into the list its name's extension names.
    void Open(const QString& path);
    // Makes the plug-in at index of the list current; opens the current one's settings.
    void ChoosePlugin(int index);
    void OpenPluginSettings();
    // Replaces the light show's rows, or the condition lines of mode.
    void SetRows(const QStringList& rows);
    void SetLines(Mode mode, const QStringList& lines);
    // When a mode stops: the off state, and a network strip let go of.
    void SetStopOff(bool on);
    // The keyboard's off interval counted from each flash.
    void SetOffAfterFlash(bool on);

    // The name the running mode runs under ("up"), empty when none runs.
    QString ModeName() const;

signals:
    // A state was sent (CurrentFormat holds it).
    void stateSent();
    // At most once per screen frame, the last state of a frame always: for whoever only
    // looks (a display, a subscriber).
    void stateShown();
    // The running mode's name changed ("" when none runs); once for each change.
    void modeChanged(const QString& name);
    void rowsChanged();
    void linesChanged(Mode mode);
    void pluginChanged(int index);
    void optionsChanged();

private:
    void refuseWhileEnding() const;
    static void checkLines(const QStringList& lines);
    Engine& engine_;
    QTimer frame_;
    bool framePending_ = false;
    QString lastMode_;
};

}  // namespace blinkora
