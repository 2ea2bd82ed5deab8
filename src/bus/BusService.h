#pragma once
// Control from scripts over the user's session bus: cz.blinkora.Blinkora at
// /cz/blinkora/Blinkora. The interface is made from the table of commands and values
// (CommandTable): a method for each row the bus offers, by its bus name, with a string
// (or a list of strings) for each argument; a read-only property for each value, by its
// key in the state ("LedCount" for "ledCount"), whose changes are told by
// PropertiesChanged; and the program's own properties (CurrentFormat, Mode, Palette, …)
// and WatchStates. The methods do what the window's controls do, with and without the
// window; bad input gets an error reply, never a box. The program keeps its place on the
// bus: when the bus goes away it says so once and, as soon as a bus answers at the same
// address again, takes its name again.
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <vector>

namespace blinkora {

class CommandLayer;
class Engine;

inline constexpr const char* kBusService = "cz.blinkora.Blinkora";
inline constexpr const char* kBusPath = "/cz/blinkora/Blinkora";
inline constexpr const char* kBusInterface = "cz.blinkora.Blinkora";

class BusService : public QDBusVirtualObject {
    Q_OBJECT
public:
    explicit BusService(CommandLayer& commands, QObject* parent = nullptr);
    ~BusService() override;

    // Connects to the session bus, takes the name and puts the object there. NameTaken
    // when another program holds the name (said on standard error); without a bus the
    // program runs on and registers as soon as there is one (said once).
    enum class Registration { Registered, NoBus, NameTaken };
    Registration Register();

    // The web page's address with its key, for the user's own phone ("" while the server
    // does not listen: the session bus is the user's alone), and the broker's connection.
    std::function<QString()> PageAddressOf;
    std::function<QString()> MqttStatusOf;

    // A method as the bus calls it, with the bus's arguments (strings and lists of them),
    // from within the program: its refusal is thrown (AppError) rather than replied.
    void Invoke(const QString& method, const QVariantList& arguments);
    // A property by its bus name; an invalid QVariant for a name of none.
    QVariant Property(const QString& name) const;

    // The bus's side.
    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // CurrentFormat's PropertiesChanged comes at most this often.
    static constexpr int kToldMs = 250;

    // What the properties read.
    CommandLayer& commandsLayer() const { return commands_; }
    const Engine& commandsView() const;

    // A property of the program's own: its name, its D-Bus type and its value now.
    struct OwnProperty {
        const char* name;
        const char* type;  // "s" or "as"
        std::function<QVariant(const BusService&)> read;
    };

private:
    Registration connectBus();
    void busLost();
    void propertiesChanged(const QString& name, const QVariant& value);
    // A method's outcome: an empty error when it was done.
    QDBusError run(const QString& method, const QVariantList& arguments, const QString& caller);
    void watch(const QString& client);
    void unwatch(const QString& client);

    CommandLayer& commands_;
    QDBusConnection bus_;
    QTimer lost_;   // started by the bus's own Disconnected signal
    QTimer retry_;  // while there is no bus
    bool registered_ = false;
    QTimer told_;          // CurrentFormat's change, at most every kToldMs
    QString toldFormat_;   // as last told
    QSet<QString> watchers_;  // the clients that asked for StateChanged
    QDBusServiceWatcher* leaving_ = nullptr;
    bool lostSaid_ = false;
};

}  // namespace blinkora
