#pragma once
// The program without its window: the output path, the four mode runners under the mode
// switch, and the settings that Settings.ini holds. It runs the same with a window,
// headless, or under a test with no window at all.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "engine/controls/Commands.h"
#include "engine/modes/CpuRamMode.h"
#include "engine/effects/EffectShow.h"
#include "engine/modes/KeyboardMode.h"
#include "engine/output/LedOutput.h"
#include "engine/modes/ModeSwitch.h"
#include "engine/modes/MusicMode.h"
#include "engine/modes/SequencePlayer.h"
#include "engine/settings/Presets.h"

namespace blinkora {

// What Settings.ini keeps of the window, as values: the window applies them at start and
// hands them back before a save; without a window they are kept as they were read.
struct WindowSettings {
    bool Extern = false;
    bool ExternTop = true;
    int ExternBlendValue = 100;
    int Play = 0;  // the mode started at program start: ComboBox1's item index, or -1
    bool Minimize = false;
    int Page = 0;
    int ExternLeft = 10;
    int ExternTopPos = 10;
    // [Main] Language as the file has it ("cs", "en", or nothing: the locale decides). The
    // language is chosen at the start from the file; this keeps the choice when it is saved.
    QString Language;
};

// The web page and API ([Web] of Settings.ini): on by default, on this machine's loopback
// only unless Lan says every interface. The token opens them to whoever has it.
inline constexpr int kDefaultWebPort = 8460;
struct WebSettings {
    bool Enabled = true;
    int Port = kDefaultWebPort;
    bool Lan = false;
    QString Token;
    bool operator==(const WebSettings&) const = default;
};

// 128 random bits, as 32 hex characters.
inline constexpr int kWebTokenBytes = 16;
// Whether token has the form of a token the program makes (32 or more letters, digits,
// '-' and '_').
bool IsWebToken(const QString& token);

// The broker that Home Assistant listens on ([MQTT] of Settings.ini): off until set up.
// The password is a secret: a file that holds it is its owner's alone, and it is never
// shown, logged or taken on the command line.
inline constexpr int kDefaultMqttPort = 1883;
struct MqttSettings {
    bool Enabled = false;
    QString Host = QStringLiteral("localhost");
    int Port = kDefaultMqttPort;
    QString User;
    QString Password;
    bool Tls = false;
    QString CaFile;  // with TLS: the authority to trust; empty: the system's store
    QString Prefix = QStringLiteral("blinkora");  // the first level of the program's topics
    bool Discovery = true;                         // announced to Home Assistant
    bool operator==(const MqttSettings&) const = default;
};

// Why prefix cannot begin the program's topics (empty when it can): a level or more of
// its own, no wildcard ('+', '#'), no NUL, no '/' at either end, at most 200 characters.
QString MqttPrefixProblem(const QString& prefix);

struct ModeRow;

class Engine : public QObject {
    Q_OBJECT
public:
    explicit Engine(QObject* parent = nullptr);

    LedOutput Output;
    ModeSwitch Modes;
    SequencePlayer Sequence;
    KeyboardMode Keyboard;
    MusicMode Music;
    CpuRamMode CpuRam;
    // An effect sent as a state, played until something else is sent or started.
    EffectShow Show;

private:
    // The runners of the modes added later, made by their rows before the layer that reaches
    // every mode's runner.
    std::vector<std::unique_ptr<ModeRunner>> madeModes_;

public:
    WindowSettings Window;
    // Every way in changes the engine's state through these.
    CommandLayer Commands;
    // Read from the settings; changed from then on through SetWeb and RenewWebToken,
    // which tell the server.
    WebSettings Web;
    void SetWeb(bool enabled, int port, bool lan);
    // The token, made at random on first use and saved with the settings at once.
    QString WebToken();
    // A new token in place of the old one, saved at once (throws when it cannot be: the
    // old one would come back at the next start); whoever had the old one is shut out.
    void RenewWebToken();
    // The presets, read with the settings from Presets.json beside them (the shipped ones
    // while there is no such file); SavePresets writes them there at once, as the settings
    // are written, and throws (AppError) when it cannot, the file as it was.
    std::vector<Preset> Presets;
    void SavePresets(const std::vector<Preset>& presets);
    // Read from the settings; changed from then on through SetMqtt (saved at once when the
    // password changed, so that it is never kept only in memory).
    MqttSettings Mqtt;
    void SetMqtt(const MqttSettings& settings);

    // What a front adds to the start sequence, each at its place; every one may be empty.
    struct StartSteps {
        std::function<void()> first;          // before anything (the window's desktop parts)
        std::function<void()> settingsRead;   // the settings are in the engine
        std::function<void()> pluginsLoaded;  // the plug-ins are loaded
        std::function<void()> audioOpened;    // the silent output is open (or said to be missing)
        std::function<void()> pluginChosen;   // the saved plug-in is the current one (or none is)
        // Starts the saved mode the front's own way (the window clicks its start button).
        std::function<void(const ModeRow&)> startSaved;
        // Runs before each save a moment after a change (the window hands its settings over).
        std::function<void()> beforeAutosave;
    };
    // The start sequence, in its order: the settings read, the state at start, the
    // plug-ins loaded, the silent output opened, the saved plug-in made current, then
    // file opened or, without one, the saved mode started. A step that fails throws and
    // ends the sequence there; the steps before it stay done.
    void StartUp(const QString& file, const StartSteps& steps = {});

    // The mode of the saved ComboBox1 item, started at program start (a refusal is
    // reported).
    void StartSavedMode();

    // Settings.ini: every key of one table (section, key, default, the value it belongs
    // to), read by LoadSettings and written by SaveSettings in its order, then the five
    // list blocks. A missing file keeps every default; a failed save throws and keeps the
    // file as it was.
    void LoadSettings(const QString& path);
    void SaveSettings(const QString& path);
    // The lines Settings.ini gets, for a save and for measuring one.
    QStringList SettingsLines() const;

    // The end of a run: every mode stopped, after 100 ms the off state when SendOff says
    // so, the settings saved (beforeSave runs just before), the plug-ins released and the
    // wave devices stopped. Each step runs on even if an earlier one failed: nothing keeps
    // the program from ending, and the plug-ins are always released. The errors of the
    // steps are returned, for whoever can tell them.
    struct Ending {
        QStringList errors;
        bool saved = true;  // the settings were saved
        // A plug-in did not return from its last call: its library could not be released
        // and the program must end at once (_exit), without the libraries' destructors.
        bool pluginStuck = false;
    };
    Ending Shutdown(const QString& settingsPath, const std::function<void()>& beforeSave = {});
    // From the first step of the end on: nothing from outside may send or start anything.
    bool ShuttingDown = false;

    // Something Settings.ini holds may have changed (any way in: the window says so after
    // each thing the user does in it): the file is saved when its text is not the one last
    // saved or read — the first change after a quiet moment at once (as soon as the change
    // is whole, at the next turn of the event loop), the changes that follow within
    // kAutosaveMs together once that has passed. A save that fails is said once for each
    // new reason, and tried again at the next change. From the start sequence on;
    // beforeAutosave (the window's settings handed over) runs before each.
    void SettingsChanged();
    static constexpr int kAutosaveMs = 400;
    // At the end: how long the last state may take to reach the plug-ins, and the broker's
    // goodbye after it; with the 100 ms before the off state, two seconds at most.
    static constexpr int kEndPluginMs = 1500;
    static constexpr int kEndMqttMs = 400;

    // Opens a scheme file into the list its name's extension names (see ModeTable),
    // as the command line does; throws, changing nothing, for a name of no scheme kind
    // and for a file that cannot be read.
    void OpenSchemeFile(const QString& path);
    // The plug-in left unused since it crashed the last run, until the user chooses it
    // again (empty: none).
    const std::string& CrashedPlugin() const { return crashedPlugin_; }
    // The runner of a mode added later, made by its row of the mode table (the four
    // built-in ones are the members above). Throws std::out_of_range for a mode of no such row.
    ModeRunner& MadeRunner(Mode mode);
    const ModeRunner& MadeRunner(Mode mode) const { return const_cast<Engine*>(this)->MadeRunner(mode); }

private:
    void autosave();
    std::function<void()> beforeAutosave_;
    void afterStop();
    QTimer autosave_;
    QElapsedTimer lastSave_;
    bool autosaving_ = false;
    QByteArray saved_;  // the file's text as last saved or read
    QString autosaveProblem_;
    std::string crashedPlugin_;  // left unused since it crashed, until chosen again
    QString presetsPath_;

signals:
    // Enabled, Port or Lan changed.
    void webChanged();
    // A new token: every client that came in with the old one is shut out.
    void webTokenRenewed();
    void mqttChanged();
};

}  // namespace blinkora
