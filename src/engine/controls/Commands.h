#pragma once
// The one door into the engine: the bus, the web API, the window's pages and whatever
// comes later hold the command layer, never the engine itself. They change the engine's
// state through these calls, each with its checks and one text for its error, read it
// through View() (a const engine: the compiler refuses any change made past the layer),
// and hear what changed through the signals here. Every call runs on the main thread.
#include <QElapsedTimer>
#include <array>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>
#include <string_view>

#include "engine/effects/Effects.h"
#include "engine/settings/Presets.h"
#include "engine/output/LedColours.h"
#include "engine/modes/ModeSwitch.h"
#include "engine/modes/MusicMode.h"
#include "platform/Convert.h"

namespace blinkora {

class Engine;
struct WindowSettings;
struct MqttSettings;

inline constexpr const char* kEmptySequence = QT_TRANSLATE_NOOP("Commands", "Sestava je prázdná");
inline constexpr const char* kEnding = QT_TRANSLATE_NOOP("Commands", "Blinkora se právě ukončuje");
// The longest lists a way in takes: a light show's rows, and a mode's condition lines (every
// line is evaluated at each pass, and each that holds is a state on its way to the LEDs).
inline constexpr qsizetype kMostRows = 100000;
inline constexpr qsizetype kMostLines = 256;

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
// answers it by (the bus's error name, the web's status). A call done with a problem (a
// start that runs but cannot hear sound) is a success with that text beside it.
struct CommandOutcome {
    bool done = true;
    CommandError::Kind kind = CommandError::Kind::Failed;
    QString message;
    QString problem;
    // For a way in with no room for a problem beside a success (the bus's methods return
    // nothing): the problem as a failure, since the caller asked for what it lacks.
    CommandOutcome withoutProblem() const;
};

class CommandLayer;

// The values of the output set from outside, each checked (SetOutputValue).
enum class OutputValue { Brightness, Gamma, LedCount, OffFormat, Interval };

// The kinds of a command's arguments: every way in hands them over as these.
enum class ArgKind { Text, TextList };
struct CommandArg {
    const char* name;
    ArgKind kind;
};
// The ways in that offer a command. The page shows a value's field in its section.
// On MQTT a value is shown, never set (the broker's clients are not trusted with the
// settings): a sensor of Home Assistant's device, among its diagnostics.
enum CommandWay : unsigned { OnBus = 1, OnWeb = 2, OnCommandLine = 4, OnPage = 8, OnMqtt = 16 };

// What a control holds, for whoever shows it: an action (a command with no value of its
// own), a number in its range, a switch ("1" or "0"), a text, a list of texts, or a choice.
enum class ControlKind { Action, Number, Switch, Text, TextList, Choice };

// A command on the command line: its option ("brightness" for --brightness), the name of
// its value in the help (none: a flag), the help's text, and how the option's values make
// the command's arguments: the one text, split at commas into the one list, each use an
// item of the list, or by a rule of the row's own (custom: one call's arguments for each
// call it makes, or false with the reason).
struct CommandLineUse {
    enum class Values { One, Split, Repeated, Flag, Custom };
    const char* option = nullptr;
    const char* valueName = nullptr;
    const char* help = nullptr;  // translated in the context "Options"
    Values values = Values::One;
    std::function<bool(const QStringList& values, QList<QVariantList>& calls, QString* error)> custom;
};

// What a control is beside its command: its kind and range, where its value stands in
// /api/state and in Settings.ini (and its default there), the page's section, label and tip for it (translated in
// the context "Controls"), its command-line use, and its value now.
struct ControlInfo {
    ControlKind kind = ControlKind::Action;
    double min = 0, max = 0, step = 1;
    const char* unit = nullptr;
    const char* stateKey = nullptr;
    // "Section/Key"; a key that no row of the settings table keeps is read through the
    // command (fallback when the file has none) and written from the value.
    const char* settingsKey = nullptr;
    const char* fallback = "";
    const char* section = nullptr;
    const char* label = nullptr;
    const char* hint = nullptr;
    CommandLineUse line;
    std::function<QJsonValue(const Engine&)> read;
};

// The commands and values of the ways in, in one table that each adapter reads: the web
// API answers the names here and its /api/state and /api/controls come from the rows; the
// bus's methods call the rows by name (their own names and signatures are the bus's), and
// a test holds each method to its row; the command line's options and their help are made
// from the rows, and call the bus's method of the row; the page builds a value's field
// from /api/controls. A new command or value is one row here (and, on the bus, its method).
struct CommandRow {
    const char* name;       // on the web API ("/api/<name>", {"command": <name>})
    const char* busMethod;  // the bus's method that runs it
    std::vector<CommandArg> args;
    const char* refusals;   // what it can refuse, for whoever reads the table
    unsigned ways;
    // Runs it with checked arguments; returns the problem of a success, or empty. The
    // engine is the layer's own, handed to the rows alone (every way in goes through Call).
    std::function<QString(CommandLayer&, Engine&, const QVariantMap&)> run;
    ControlInfo control = {};
};
const std::vector<CommandRow>& CommandTable();
// The values now of the rows that the way offers, each by its key in the state.
QJsonObject ControlValues(const Engine& engine, CommandWay way);
// nullptr for a name of no command.
const CommandRow* CommandRowOf(const QString& name);
// The names the way offers, as a message lists them: "send, start, stop, …".
QString CommandNames(CommandWay way);

class CommandLayer : public QObject {
    Q_OBJECT
public:
    explicit CommandLayer(Engine& engine);

    // Runs call, one or more of the commands below, and says how it ended: a CommandError
    // by its kind, any other error of what it ran as a failure.
    static CommandOutcome Run(const std::function<void()>& call);
    // Runs a row of the command table with its arguments, checked by their kinds first (a
    // missing one, or one of another kind, is a bad argument).
    CommandOutcome Call(const CommandRow& row, const QVariantMap& args);

    // Each throws CommandError (or the AppError of what it ran) when it cannot be done,
    // and every one is refused once the program has begun to end.

    // Starts the mode of that name (down, up, keyboard, music, cpuram): what keeps it from
    // hearing anything though it runs (no sound server), or empty.
    QString Start(const QString& name);
    void Stop();
    // Sends a state as a manual entry does ("?" keeps an LED).
    void SendFormat(std::string_view state);
    // The LEDs as they are shown now, as a frame; and such a frame shown again under
    // whatever mode runs, until the mode sends a state of its own.
    struct Frame {
        std::string lit;
        std::vector<std::uint8_t> rgb;
        bool Lit() const;  // some LED shows light
    };
    Frame FrameNow() const;
    void ShowFrame(const Frame& frame);
    // Opens a scheme file into the list its name's extension names; checked (a file sent
    // from outside), its rows or lines are first checked as CheckRunnable does.
    void Open(const QString& path, bool checked = false);
    // For the ways in from outside (the bus, the web, the command line): rows (linesOf
    // empty) or lines the modes would refuse when they run them are refused where they are
    // sent, with the text the mode would show ("Řádek 2: 'fast' is not a valid integer
    // value"), instead of a box on the window's desktop later. Each line is tried on values
    // of zero; what only other values reach is told when it runs, on the window and on the
    // web page's live stream. The window's own lists keep the modes' own reports.
    static void CheckRunnable(const QStringList& lines, std::optional<Mode> linesOf);
    // Makes the plug-in at index of the list current; opens the current one's settings.
    void ChoosePlugin(int index);
    void OpenPluginSettings();
    // A value of the output as sent from outside ("60" for the brightness, "2.2" for the
    // gamma, the LED count, the off state, the interval of the running light show in ms),
    // checked with its reason and applied to the strip at once.
    void SetOutputValue(OutputValue which, const QString& value);
    // The same by name: a path, with the doubled separator or without, or a file name
    // alone ("Network.xdll"); a name that finds no plug-in is refused with the list.
    void ChoosePlugin(const QString& name);
    // Every output at once, the first the current plug-in: "NAME" for every LED or
    // "NAME@151-300" for an LED range; each plug-in at most once.
    void SetOutputs(const QStringList& outputs);
    // A plug-in's settings as text (plugin empty: the current one's): its "key=value"
    // lines, and the description of its keys ("key<tab>kind<tab>default<tab>range<tab>
    // meaning"). Refused for a plug-in without that export (its dialog alone sets it up).
    QString PluginSettings(const QString& plugin);
    QString PluginSettingsInfo(const QString& plugin);
    // Changes the settings named by "key=value" lines; the plug-in checks them and keeps
    // them where it keeps them, or refuses them all with its reason.
    void SetPluginSettings(const QString& plugin, const QStringList& settings);
    // The scheme files: the user's, then the shipped ones no file of the user's hides, by
    // name ("Duha.cl"), each with the mode its kind is for; opened by name (no path: a name
    // with a separator is refused), and the list of a mode saved as a new scheme: one of the
    // same name is replaced only with replace, and a shipped one never.
    QByteArray SchemesJson() const;
    void OpenScheme(const QString& name);
    // The presets (see Presets.h), each change saved at once: the names in their order;
    // the current look kept under name (one of that name is replaced); one recalled, with
    // a fade when a transition is set; renamed; deleted. A name of none, or one a preset
    // cannot have, is refused with the reason.
    QStringList PresetNames() const;
    void SavePreset(const QString& name);
    void RecallPreset(const QString& name);
    void RenamePreset(const QString& from, const QString& to);
    void DeletePreset(const QString& name);
    // {"presets": [{"name", "state" or "mode" and "list", "brightness", "palette"}, …]}.
    QByteArray PresetsJson() const;
    // The nightlight: everything stops and the look fades to the off state (or to a preset's
    // look) over minutes (0.05 to 600); any other change made meanwhile cancels it.
    void Nightlight(double minutes, const QString& preset = {});
    bool NightlightOn() const { return nightlight_.isActive(); }
    int NightlightMinutes = 30;  // what the page's button and Home Assistant's start
    // The preset recalled last, while nothing else has changed the look since (empty: none).
    const QString& PresetInForce() const { return presetInForce_; }
    // The preset of name, or throws the refusal.
    const Preset& PresetOf(const QString& name) const;
    // The look of a preset put in force, for a row that recalls it (P=): its palette
    // letters, its brightness and its state; one with a mode is refused there (a row cannot
    // start a mode).
    void ShowPresetLook(const Preset& preset);
    void SaveScheme(const QString& name, const QString& modeName, bool replace = false);
    // The live values, by rule value: the sound level (SND, % of the meter's maximum), the
    // bands BAS STR VYS (%), the tempo BPM, the loads CPU and RAM (%), and whether a key came
    // within the last kKeyCameMs (KEY: 1 or 0; TEP stays 0, a beat lasts one pass). Which key
    // it was never leaves the program: these go to the web page and other machines, and what
    // is typed on the desktop is nobody's to read.
    static constexpr int kKeyCameMs = 250;
    struct LiveValues {
        std::array<int, kRuleValues> of{};
        int operator[](RuleValue v) const { return of[std::size_t(v)]; }
        int& operator[](RuleValue v) { return of[std::size_t(v)]; }
        bool operator==(const LiveValues&) const = default;
    };
    LiveValues Live();
    // The plug-ins and the outputs, for the web API and the bus: {"plugins": [{"file",
    // "name", "output" (1 for the current one, 2… for the others, 0 for none), "range",
    // "settings": {key: value}, "keys": [{"key", "kind", "default", "range", "meaning"}]}],
    // "outputs": ["Network.xdll@1-150", …], "missing": [paths that find no plug-in]}.
    QByteArray PluginsJson();
    // Replaces the light show's rows, or the condition lines of mode.
    void SetRows(const QStringList& rows);
    void SetLines(Mode mode, const QStringList& lines);
    // The same by the mode's name ("music"): a name of no mode with lines is refused.
    void SetLines(const QString& modeName, const QStringList& lines);
    // Brings the window to the front, where there is one.
    void Raise();
    // When a mode stops: the off state, and a network strip let go of.
    void SetStopOff(bool on);
    // The keyboard's off interval counted from each flash.
    void SetOffAfterFlash(bool on);

    // Settings, as the settings page changes them; none is refused while the program ends
    // (the window hands its own over just before the last save).
    void SetLedNumber(const QString& text);  // as typed: the count is its number
    void SetOffFormat(const QString& state);
    void SetSendOff(bool on);
    // The same from outside (the bus, the web, the command line): refused once the end began.
    void SetSendOffChecked(bool on);
    void SetBackground(TColor colour);
    void SetColours(const QStringList& colours);
    // The colour list from outside: each entry "#rrggbb" or a colour as Settings.ini
    // writes it ("clLime", "$000080FF"); refused whole for an entry that is neither.
    void SetColourList(const QStringList& colours);
    // A palette letter's colour ("R", "#ff0000"): refused for a letter other than A … Z
    // (either case) or a colour not written #rrggbb; and all 26 back to their defaults.
    void SetPaletteColour(const QString& letter, const QString& colour);
    void ResetPalette();
    void SetBrightness(int percent);
    void SetGamma(double gamma);
    void SetWeb(bool enabled, int port, bool lan);
    // The web token, made at random on first use and saved at once; a new one in place of
    // the old (throws when it cannot be saved: the old one would come back).
    QString WebToken();
    void RenewWebToken();
    // The broker for Home Assistant, checked: a host when it is on (a name or an address,
    // no blank), a port 1 … 65535, a prefix that is a topic level of its own (no '+', '#'
    // or NUL, no '/' at either end), a CA file that can be read. A new password is saved
    // at once.
    void SetMqtt(const MqttSettings& settings);
    // The same as "Key=value" lines over the settings in force (Enabled, Host, Port, User,
    // Password, TLS, CaFile, Prefix, Discovery; 1 or 0 for a switch), all or none; and
    // the lines of the settings in force, without the password (PasswordSet=1 or 0 says
    // whether there is one).
    void SetMqttText(const QStringList& lines);
    QStringList MqttText() const;
    // The keyboard's off interval as typed, and put in force (throws for a bad number).
    void SetGainText(const QString& text);
    void ApplyGain();
    // A capture setting as typed, and put in force; the level's automatic gain.
    void SetMusicText(MusicSetting setting, const QString& text);
    void ApplyMusic(MusicSetting setting);
    void SetAgc(bool on);
    // The music mode's values from outside, each a whole number, checked: the delay in ms
    // (0 … 10,000), the input (-1 the default, -2 what the computer plays, 0 … one of the
    // inputs there are), the gain added to the level (-32,768 … 32,767), the level's full
    // scale Max (1 … 2,147,483,647). The input is opened anew at once if the mode records.
    void SetMusicValue(MusicSetting setting, const QString& text);
    // The recording inputs there are now, each "number name".
    QStringList SoundDevices() const;
    // The light show's rows from the first again (the quick editor's rows).
    void RestartRows(const QStringList& rows);
    // The sound input let go of, after a stop (the window's stop buttons).
    void StopSound();
    // What Settings.ini keeps of the window.
    void SetWindowSettings(const WindowSettings& settings);
    // Something Settings.ini holds may have changed: saved a moment later if it did.
    void SettingsChanged();

    // What a desktop gives the engine: system colours in its palette, and a box for a
    // start without a sound server.
    void SetSystemColours(const SystemColours& colours);
    void SetNoAudioDevice(std::function<void()> said);

    // The name the running mode runs under ("up"), empty when none runs.
    QString ModeName() const;
    // Runs f with every change it makes fading over ms (Home Assistant's transition of a
    // command) in place of the transition setting.
    void WithTransition(int ms, const std::function<void()>& f);
    // The end has begun: every change is refused from now on.
    bool Ending() const;
    // The sound's values now (bass, middle, treble, beat, tempo), worked out when asked for.
    const SoundValues& SoundValuesNow();
    // Who looks at the states once a frame (stateShown): each adds a test of whether it
    // looks now (a window, a watcher on the bus, a viewer of the web page). While none
    // does, no frame is counted and stateShown is never sent: a state costs no more than
    // its way to the plug-ins.
    void WantFrames(std::function<bool()> looking);
    // Takes the controls' values as they are, from which each change is told
    // (controlChanged): called once by the engine, when all its parts exist.
    void WatchControls() { checkControls(); }
    // The engine as it is, to read: whatever changes it goes through the calls above.
    const Engine& View() const { return engine_; }

signals:
    // A value of the table of controls changed, from anywhere (a way in, the window, a
    // file opened): once for each control whose value is another than when last told, at
    // most once a turn of the event loop however many changes came meanwhile.
    void controlChanged(const char* name);
    // After the controlChanged of one such moment, once: for whoever shows them all.
    void controlsChanged();
    // A state was sent (CurrentFormat holds it).
    void stateSent();
    // At most once per screen frame, the last state of a frame always: for whoever only
    // looks (a display, a subscriber), and only while one looks (WantFrames).
    void stateShown();
    // The running mode's name changed ("" when none runs); once for each change.
    void modeChanged(const QString& name);
    // After each stop (None, also where nothing ran) and each start, unfiltered: for the
    // window's buttons.
    void modeSet(Mode mode);
    void rowsChanged();
    void linesChanged(Mode mode);
    void pluginChanged(int index);
    // The LED count or the off state were set from outside, or the brightness or the gamma
    // changed from anywhere (the window's own fields included).
    void outputSettingsChanged();
    // A value of the music mode (the input, the gain, Max, the delay …) changed, from anywhere.
    void musicSettingsChanged();
    // A plug-in's settings were changed as text.
    void pluginSettingsChanged();
    // A running mode met an error (a line it cannot evaluate), each once while it runs.
    void modeError(const QString& message);
    void optionsChanged();
    void backgroundChanged();
    void paletteChanged();
    // The colour list changed (the window's own changes included).
    void coloursChanged();
    // Enabled, Port or Lan changed; a new token (whoever came in with the old one is out).
    void webChanged();
    // The broker's settings changed.
    void mqttChanged();
    void webTokenRenewed();
    // A preset was saved, renamed or deleted.
    void presetsChanged();
    void raiseAsked();
    // What the modes measure, for whoever shows it: a key seen and the source of the keys,
    // the sound's level and the capture settings loaded, the CPU and RAM load.
    void keySeen(int code);
    void keySourceOpened(const QString& name);
    void soundLevelChanged();
    void musicSettingsLoaded();
    void loadMeasured();

private:
    void refuseWhileEnding() const;
    // The change that follows fades (ownMs: the row's own fade; otherwise the command's or
    // the setting's), from what the strip shows, the effect playing drawing on under it.
    void fadeChange(int ownMs = 0);
    std::optional<int> transitionFor_;
    int fadeHeld_ = 0;  // while a look is put in force: its one fade has begun
    QTimer nightlight_;
    QString presetInForce_;
    std::string lastEffectRow_;  // the effect sent last from outside, as sent
    void savePresets(const std::vector<Preset>& presets);
    // A row or line that recalls a preset (P=) names one there is, and one without a mode
    // (a row cannot start a mode): refused with the reason where the row is made.
    void checkPresetRows(const QStringList& list, std::optional<Mode> linesOf) const;
public:
    // The look of a P= row put in force (its palette letters and brightness) for the modes
    // that play it: its state or effect row, or nullopt with why.
    std::optional<std::string> PresetRowLook(std::string_view row, int* fade, int* hold, QString* why);

private:
    // most: kMostRows or kMostLines.
    static void checkLines(const QStringList& lines, qsizetype most);
    Engine& engine_;
    QTimer frame_;
    bool framePending_ = false;
    std::vector<std::function<bool()>> lookers_;
    bool looked() const;
    QElapsedTimer lastKeyAt_;
    QString lastMode_;
    // The controls' values as last told, compared a moment after anything that may change one.
    QTimer controlsCheck_;
    std::vector<QJsonValue> controlValues_;
    void checkControls();
};

}  // namespace blinkora
