#pragma once
// Control from scripts over the user's session bus: cz.blinkora.Blinkora at
// /cz/blinkora/Blinkora. The methods are the rows of the command table (CommandTable),
// called by name: they do what the window's controls do, with and without the window;
// bad input gets an error reply, never a box. The program keeps its place on
// the bus: when the bus goes away it says so once and, as soon as a bus answers at the
// same address again, takes its name again.
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <functional>

namespace blinkora {

class CommandLayer;

inline constexpr const char* kBusService = "cz.blinkora.Blinkora";
inline constexpr const char* kBusPath = "/cz/blinkora/Blinkora";
inline constexpr const char* kBusInterface = "cz.blinkora.Blinkora";

class BusService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "cz.blinkora.Blinkora")
    Q_PROPERTY(QString CurrentFormat READ currentFormat)
    Q_PROPERTY(QString Mode READ mode)
    // The palette's 26 colours, A first, each "#rrggbb".
    Q_PROPERTY(QStringList Palette READ palette)
    // The LEDs' colour list as Settings.ini holds it ("clLime", "$000080FF", …).
    Q_PROPERTY(QStringList Colors READ colours)
    // The table of effects and their parameters, as JSON (what GET /api/effects gives).
    Q_PROPERTY(QString Effects READ effects)
    // The plug-ins, their settings and the outputs, as JSON (what GET /api/plugins gives).
    Q_PROPERTY(QString Plugins READ plugins)
    // The web page's address with its key, for the user's own phone ("" while the server
    // does not listen): the session bus is the user's alone.
    Q_PROPERTY(QString PageAddress READ pageAddress)
    // The scheme files, as JSON (what GET /api/schemes gives).
    Q_PROPERTY(QString Schemes READ schemes)
    // The values of the table of controls as JSON, each by its key ({"brightness": 60, …}:
    // the same as in the web API's state).
    Q_PROPERTY(QString Values READ values)
    // The sound inputs there are now, each "number name" (the numbers SetSoundDevice takes).
    Q_PROPERTY(QStringList SoundDevices READ soundDevices)
    // The broker for Home Assistant as "Key=value" lines, without the password
    // (PasswordSet says whether there is one), and how its connection is now.
    Q_PROPERTY(QStringList Mqtt READ mqtt)
    Q_PROPERTY(QString MqttStatus READ mqttStatus)
public:
    explicit BusService(CommandLayer& commands, QObject* parent = nullptr);
    ~BusService() override;

    // Connects to the session bus, takes the name and puts the object there. NameTaken
    // when another program holds the name (said on standard error); without a bus the
    // program runs on and registers as soon as there is one (said once).
    enum class Registration { Registered, NoBus, NameTaken };
    Registration Register();

    QString currentFormat() const;
    QString mode() const;
    QStringList palette() const;
    QStringList colours() const;
    QString effects() const;
    QString plugins() const;
    QString schemes() const;
    QStringList soundDevices() const;
    QString values() const;
    QString pageAddress() const { return PageAddressOf ? PageAddressOf() : QString(); }
    std::function<QString()> PageAddressOf;
    QStringList mqtt() const;
    QString mqttStatus() const { return MqttStatusOf ? MqttStatusOf() : QString(); }
    std::function<QString()> MqttStatusOf;

public slots:
    void SendFormat(const QString& state);
    void Start(const QString& mode);
    void Stop();
    void Open(const QString& path);
    void SetRows(const QStringList& rows);
    void SetLines(const QString& mode, const QStringList& lines);
    void SetPalette(const QString& letter, const QString& colour);
    void ResetPalette();
    // The colour list, each entry "#rrggbb" or as Settings.ini writes it.
    void SetColours(const QStringList& colours);
    // With a window: bring it to the front.
    void Raise();
    // The outputs: the current plug-in by name ("Network.xdll"), every output at once
    // ("Network.xdll@1-150"), a plug-in's settings as "key=value" lines ("" for the
    // current one).
    void ChoosePlugin(const QString& name);
    void SetOutputs(const QStringList& outputs);
    void SetPluginSettings(const QString& plugin, const QStringList& settings);
    // The output's values as text, each checked: "60" (%), "2.2", the LED count, the off
    // state, the running light show's interval in ms.
    void SetBrightness(const QString& percent);
    void SetGamma(const QString& gamma);
    void SetLedCount(const QString& count);
    void SetOffFormat(const QString& state);
    void SetInterval(const QString& ms);
    // The music mode's delay in ms ("0" … "10000"): the lines see the sound that much later.
    void SetDelay(const QString& ms);
    // The music mode's input ("-1" the default, "-2" what the computer plays, "0" … one of
    // SoundDevices), the gain added to the level, the level's full scale (Max).
    void SetSoundDevice(const QString& device);
    void SetGain(const QString& gain);
    void SetMax(const QString& max);
    // The web server for the whole local network ("1") or this machine alone ("0").
    void SetLan(const QString& on);
    // The switches, "1" or "0": the off state at a stop, the off state at the end, the
    // keyboard's off interval from each flash.
    void SetStopOff(const QString& on);
    void SetSendOff(const QString& on);
    void SetOffAfterFlash(const QString& on);
    // A scheme file by its name ("Duha.cl"); the list of a mode ("down", "music", …) saved
    // as a new scheme.
    void OpenScheme(const QString& name);
    void SaveScheme(const QString& name, const QString& mode);
    // The same over a scheme of that name (never a shipped one).
    void ReplaceScheme(const QString& name, const QString& mode);
    // The broker's settings changed by "Key=value" lines (Enabled, Host, Port, User,
    // Password, TLS, CaFile, Prefix, Discovery), all or none.
    void SetMqtt(const QStringList& settings);

public:
    // Every state once a frame (the last of a frame always) as StateChanged, to whoever
    // asked: sent only while a client that called WatchStates is on the bus and has not
    // called UnwatchStates. CurrentFormat's PropertiesChanged comes at most four times a
    // second (kept for the scripts that listen to it).
    // (Invokables, not slots: the slots are the command table's rows.)
    Q_INVOKABLE void WatchStates();
    Q_INVOKABLE void UnwatchStates();

signals:
    void StateChanged(const QString& format);

private:
    Registration connectBus();
    void busLost();
    void propertiesChanged(const char* name, const QVariant& value);
    void fail(QDBusError::ErrorType type, const QString& message);
    // Runs a row of the command table; its error (or a problem beside its success) is the
    // call's error reply.
    void call(const char* name, const QVariantMap& args = {});
    CommandLayer& commands_;
    QDBusConnection bus_;
    QTimer lost_;   // started by the bus's own Disconnected signal
    QTimer retry_;  // while there is no bus
    bool registered_ = false;
    QTimer told_;          // CurrentFormat's change, at most every kToldMs
    QString toldFormat_;   // as last told
    QSet<QString> watchers_;  // the clients that asked for StateChanged
    QDBusServiceWatcher* leaving_ = nullptr;
public:
    static constexpr int kToldMs = 250;

private:
    bool lostSaid_ = false;
};

}  // namespace blinkora
