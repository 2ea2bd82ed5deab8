#pragma once
// Blinkora in Home Assistant, over an MQTT broker: one more way in on the command layer,
// beside the bus and the web server. As [MQTT] of the settings says, it connects to the
// broker (on a thread of its own: no broker ever holds the main thread), announces the
// program as one device by Home Assistant's discovery (a light, five sensors, two selects)
// and keeps their states, retained, at most a few times a second: the light's state is
// the mode, never every frame. The broker's last will says "offline" when the program
// dies; a clean end says it too.
//
// Topics, under <Prefix>/<node> (the node: this machine's name and the user's):
//   status                 "online" / "offline" (availability, the last will)
//   light/state, light/set the light in Home Assistant's JSON schema
//   level bpm cpu ram mode the sensors ("None" while the mode that measures one is off)
//   scheme, scheme/set     the scheme file opened from here (a select)
//   output, output/set     the plug-in chosen (a select)
//   error                  why a command was refused (not retained)
// and homeassistant/<component>/<node>/<object>/config for the discovery.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Engine.h"

namespace blinkora {

class CommandLayer;
class MqttClient;

class MqttService : public QObject {
    Q_OBJECT
public:
    explicit MqttService(CommandLayer& commands, QObject* parent = nullptr);
    ~MqttService() override;

    // Connects as the settings say, or ends the connection; done again whenever they change
    // once it has run (the owner runs it first when the program is up).
    void Apply();
    // The light's last state and "offline", then the connection ends (the program ends),
    // waiting at most waitMs for the broker to take them.
    void Close(int waitMs = 1500);
    // How the connection is, in the program's language ("Připojeno k brokeru …", why it
    // cannot connect, "Vypnuto").
    QString Status() const;
    bool Connected() const;
    // The web page's address without its key, for the device's link in Home Assistant
    // (empty: no link).
    std::function<QString()> PageAddressOf;
    // The first level of every topic of the program's own, "<Prefix>/<node>".
    QString BaseTopic() const { return base_; }

    // The least time between two messages of the light, and of the sensors.
    static constexpr int kLightGapMs = 250;
    static constexpr int kSensorGapMs = 1000;
    // Home Assistant's "online" announces everything again at most once in this long.
    static constexpr int kRediscoveryGapMs = 5000;
    // A connection that lasts this long holds: until then a broker that keeps dropping it
    // is said once, not at every reconnection.
    static constexpr int kHoldsMs = 30000;

signals:
    void statusChanged();

private:
    // A topic whose payload is made when it is due: sent when it changed, at most once in
    // gapMs (the newest then), and again on every connection.
    struct StateTopic {
        QByteArray topic;
        std::function<QByteArray()> make;
        int gapMs;
        QByteArray sent;
        QElapsedTimer since;
        QTimer timer;
    };
    StateTopic& state(const char* sub, int gapMs, std::function<QByteArray()> make);
    void touch(StateTopic& t, bool force = false);
    void touchAll(bool force);

    void connected();
    void announceAgain();
    // A line on standard error about the connection: once, until a connection holds.
    void sayOfConnection(const QString& why);
    void message(const QByteArray& topic, const QByteArray& payload, bool retained);
    void publish(const QByteArray& topic, const QByteArray& payload, bool retain = true);
    void publishDiscovery();
    void lightCommand(const QByteArray& payload);
    void schemeCommand(const QString& name);
    void presetCommand(const QString& name);
    void outputCommand(const QString& name);
    // A command that could not be done: one line on standard error (at most one a second,
    // the rest counted) and the reason on the error topic.
    void refuse(const QString& why);

    // What the light does now, as Home Assistant's JSON schema has it.
    QByteArray lightState() const;
    bool lightOn() const;
    QString effectNow() const;
    // The light's effects: the modes (by their names on the web page), the scheme files
    // and the effects of the effect table, each name once.
    struct EffectEntry {
        enum Kind { Start, Scheme, Effect, Preset } kind;
        QString name;
        QString arg;  // the start's name, the scheme's file name, the effect row
    };
    std::vector<EffectEntry> effectList() const;
    QStringList schemeNames() const;
    QStringList pluginNames() const;

    // What "on" brings back: the mode, the scheme, the effect or the colour last seen
    // (none yet: arg empty).
    struct Look {
        EffectEntry::Kind kind = EffectEntry::Start;
        QString arg;
    };
    void restore(const Look& look);

    CommandLayer& commands_;
    const Engine& engine_;
    std::unique_ptr<MqttClient> client_;
    MqttSettings applied_;
    bool open_ = false;
    bool commanding_ = false;  // a command of the light runs
    QString node_, base_;
    std::vector<std::unique_ptr<StateTopic>> states_;
    StateTopic* light_ = nullptr;
    Look last_;
    // What the strip showed when the light was switched off: shown again at "on" under a
    // mode that lights nothing by itself (the music mode in silence, the keyboard mode
    // before a key), so that a light switched on shows light.
    CommandLayer::Frame shownAtOff_;
    QString scheme_;     // opened from here, while its mode runs it
    Mode schemeMode_ = Mode::None;
    std::uint32_t colour_ = 0xFFFFFF;  // the last colour asked for
    QElapsedTimer saidSince_;
    int unsaid_ = 0;
    QElapsedTimer announced_;
    QTimer announceLater_;
    QTimer holds_;
    bool connectionSaid_ = false;  // a drop was said, and no connection has held since
    QStringList announcedPlugins_;  // the outputs' select as last announced
};

}  // namespace blinkora
