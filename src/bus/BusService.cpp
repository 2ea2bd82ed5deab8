#include "BusService.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonValue>
#include <QVariantMap>
#include <cstdio>

#include "engine/controls/Commands.h"
#include "engine/effects/Effects.h"
#include "engine/Engine.h"
#include "engine/output/LedState.h"
#include "platform/Convert.h"

namespace blinkora {
namespace {
const QString kConnection = QStringLiteral("blinkora");

void say(const QString& text) { std::fprintf(stderr, "blinkora: %s\n", text.toLocal8Bit().constData()); }

// Whether a session bus may answer now, without trying it: its address is known (the
// environment's, or the runtime folder's socket that libdbus looks for) and, for a
// socket, it is there. Without an address libdbus would try to start a bus of its own
// at every try.
bool busMayAnswer()
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty()) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        return !runtime.isEmpty() && QFileInfo::exists(runtime + "/bus");
    }
    for (const QString& entry : address.split(';', Qt::SkipEmptyParts)) {
        if (!entry.startsWith("unix:")) return true;
        for (const QString& part : entry.mid(5).split(','))
            if (part.startsWith("abstract=") || (part.startsWith("path=") && QFileInfo::exists(part.mid(5))))
                return true;
    }
    return false;
}

// The D-Bus type of a row's argument.
const char* typeOf(const CommandArg& a) { return a.kind == ArgKind::Text ? "s" : "as"; }
QString signatureOf(const CommandRow& row)
{
    QString signature;
    for (const CommandArg& a : row.args) signature += typeOf(a);
    return signature;
}

// A value of the table as a property: its name from its key in the state ("LedCount"),
// its type from its kind.
QString propertyName(const CommandRow& row)
{
    QString name = QString::fromLatin1(row.control.stateKey);
    name[0] = name[0].toUpper();
    return name;
}
const char* propertyType(const ControlInfo& c)
{
    switch (c.kind) {
    case ControlKind::Switch: return "b";
    case ControlKind::Number: return c.step < 1 ? "d" : "i";
    case ControlKind::Choice: return "i";
    default: return "s";
    }
}
QVariant propertyValue(const ControlInfo& c, const QJsonValue& v)
{
    const QString type = QString::fromLatin1(propertyType(c));
    if (type == "b") return v.toBool();
    if (type == "d") return v.toDouble();
    if (type == "i") return v.toInt();
    return v.toString();
}
bool isBusValue(const CommandRow& row) { return (row.ways & OnBus) && row.control.stateKey && row.control.read; }

const std::vector<BusService::OwnProperty>& ownProperties()
{
    using B = BusService;
    auto text = [](QByteArray json) { return QString::fromUtf8(json); };
    static const std::vector<B::OwnProperty> rows = {
        // The state last sent, the running mode ("" when none runs).
        {"CurrentFormat", "s", [](const B& b) { return QVariant(StateText(b.commandsView().Output.CurrentFormat)); }},
        {"Mode", "s", [](const B& b) { return QVariant(b.commandsLayer().ModeName()); }},
        // The palette's 26 colours, A first, each "#rrggbb"; the LEDs' colour list as
        // Settings.ini holds it ("clLime", "$000080FF", …).
        {"Palette", "as",
         [](const B& b) {
             QStringList out;
             for (Rgb rgb : b.commandsView().Output.palette()) out << QString::fromStdString(RgbText(rgb));
             return QVariant(out);
         }},
        {"Colors", "as", [](const B& b) { return QVariant(b.commandsView().Output.Colors); }},
        // The effects, the plug-ins (their settings, read from them) and the scheme files as
        // JSON: what GET /api/effects, /api/plugins and /api/schemes give.
        {"Effects", "s", [text](const B&) { return QVariant(text(EffectTableJson())); }},
        {"Plugins", "s", [text](const B& b) { return QVariant(text(b.commandsLayer().PluginsJson())); }},
        {"Schemes", "s", [text](const B& b) { return QVariant(text(b.commandsLayer().SchemesJson())); }},
        {"Presets", "s", [text](const B& b) { return QVariant(text(b.commandsLayer().PresetsJson())); }},
        // The values of the table of controls as JSON, as the web API's state has them.
        {"Values", "s",
         [text](const B& b) { return QVariant(text(QJsonDocument(ControlValues(b.commandsView(), OnBus)).toJson(QJsonDocument::Compact))); }},
        // The sound inputs there are now, each "number name" (the numbers SetSoundDevice takes).
        {"SoundDevices", "as", [](const B& b) { return QVariant(b.commandsLayer().SoundDevices()); }},
        // The web page's address with its key ("" while the server does not listen).
        {"PageAddress", "s", [](const B& b) { return QVariant(b.PageAddressOf ? b.PageAddressOf() : QString()); }},
        // The broker for Home Assistant as "Key=value" lines, without the password
        // (PasswordSet says whether there is one), and how its connection is now.
        {"Mqtt", "as", [](const B& b) { return QVariant(b.commandsLayer().MqttText()); }},
        {"MqttStatus", "s", [](const B& b) { return QVariant(b.MqttStatusOf ? b.MqttStatusOf() : QString()); }},
    };
    return rows;
}
}  // namespace

BusService::BusService(CommandLayer& commands, QObject* parent) : QDBusVirtualObject(parent), commands_(commands), bus_(kConnection)
{
    // CurrentFormat's change a moment later, the newest always: at most four times a second.
    told_.setSingleShot(true);
    told_.setInterval(kToldMs);
    connect(&told_, &QTimer::timeout, this, [this] {
        const QString now = Property("CurrentFormat").toString();
        if (now == toldFormat_) return;
        toldFormat_ = now;
        propertiesChanged("CurrentFormat", now);
    });
    connect(&commands_, &CommandLayer::stateSent, this, [this] {
        if (registered_ && !told_.isActive()) told_.start();
    });
    // Every frame to the clients that asked, while one of them is on the bus.
    connect(&commands_, &CommandLayer::stateShown, this, [this] {
        if (!registered_ || watchers_.isEmpty()) return;
        QDBusMessage signal = QDBusMessage::createSignal(kBusPath, kBusInterface, "StateChanged");
        signal << Property("CurrentFormat");
        bus_.send(signal);
    });
    commands_.WantFrames([this] { return registered_ && !watchers_.isEmpty(); });
    connect(&commands_, &CommandLayer::modeChanged, this, [this](const QString& now) { propertiesChanged("Mode", now); });
    connect(&commands_, &CommandLayer::paletteChanged, this, [this] { propertiesChanged("Palette", Property("Palette")); });
    connect(&commands_, &CommandLayer::coloursChanged, this, [this] { propertiesChanged("Colors", Property("Colors")); });
    connect(&commands_, &CommandLayer::controlChanged, this, [this](const char* name) {
        if (const CommandRow* row = CommandRowOf(QLatin1String(name)); row && isBusValue(*row))
            propertiesChanged(propertyName(*row), Property(propertyName(*row)));
    });
    lost_.setSingleShot(true);
    lost_.setInterval(0);
    connect(&lost_, &QTimer::timeout, this, [this] { busLost(); });
    // A bus that went away is looked for once a second (its socket, before anything is
    // tried); nothing runs while there is one.
    retry_.setInterval(1000);
    connect(&retry_, &QTimer::timeout, this, [this] {
        if (!busMayAnswer() || connectBus() == Registration::NoBus) return;
        retry_.stop();
        if (lostSaid_) say(registered_ ? QCoreApplication::translate("BusService", "sběrnice sezení je zpět, Blinkora na ní opět přijímá příkazy")
                                       : QCoreApplication::translate("BusService", "sběrnice sezení je zpět, ale název cz.blinkora.Blinkora na ní drží jiný program"));
        lostSaid_ = false;
    });
}

BusService::~BusService()
{
    if (bus_.isConnected()) {
        bus_.unregisterObject(kBusPath);
        bus_.unregisterService(kBusService);
    }
    QDBusConnection::disconnectFromBus(kConnection);
}

BusService::Registration BusService::Register()
{
    const Registration r = connectBus();
    if (r == Registration::NameTaken) say(QCoreApplication::translate("BusService", "název cz.blinkora.Blinkora na sběrnici sezení drží jiný program; příkazy ze skriptů dostane on"));
    if (r == Registration::NoBus && !lostSaid_) {
        lostSaid_ = true;
        // With no address of a bus there is none to wait for.
        const bool known = !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || busMayAnswer();
        say(known ? QCoreApplication::translate("BusService", "není spojení se sběrnicí sezení; příkazy ze skriptů začne přijímat, jakmile sběrnice poběží")
                  : QCoreApplication::translate("BusService", "není žádná sběrnice sezení (DBUS_SESSION_BUS_ADDRESS): příkazy ze skriptů nepřijme"));
        if (known) retry_.start();
    }
    return r;
}

BusService::Registration BusService::connectBus()
{
    QDBusConnection::disconnectFromBus(kConnection);
    bus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection);
    registered_ = false;
    if (!bus_.isConnected()) return Registration::NoBus;
    bus_.connect(QString(), "/org/freedesktop/DBus/Local", "org.freedesktop.DBus.Local", "Disconnected", &lost_,
                 SLOT(start()));
    if (!bus_.registerService(kBusService)) return Registration::NameTaken;
    registered_ = bus_.registerVirtualObject(kBusPath, this, QDBusConnection::SingleNode);
    return Registration::Registered;
}

void BusService::busLost()
{
    registered_ = false;
    // Whoever watched was on the bus that went.
    watchers_.clear();
    if (leaving_) leaving_->setWatchedServices({});
    if (!lostSaid_) {
        lostSaid_ = true;
        say(QCoreApplication::translate("BusService", "spojení se sběrnicí sezení se ztratilo; příkazy ze skriptů přijdou, až se obnoví"));
    }
    retry_.start();
}

void BusService::propertiesChanged(const QString& name, const QVariant& value)
{
    if (!registered_) return;
    QDBusMessage signal = QDBusMessage::createSignal(kBusPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    signal << QString(kBusInterface) << QVariantMap{{name, value}} << QStringList();
    bus_.send(signal);
}

const Engine& BusService::commandsView() const { return commands_.View(); }

QVariant BusService::Property(const QString& name) const
{
    for (const OwnProperty& p : ownProperties())
        if (name == QLatin1String(p.name)) return p.read(*this);
    for (const CommandRow& row : CommandTable())
        if (isBusValue(row) && propertyName(row) == name) return propertyValue(row.control, row.control.read(commands_.View()));
    return {};
}

QDBusError BusService::run(const QString& method, const QVariantList& arguments, const QString& caller)
{
    if (method == "WatchStates" || method == "UnwatchStates") {
        if (!caller.isEmpty()) method == "WatchStates" ? watch(caller) : unwatch(caller);
        return {};
    }
    for (const CommandRow& row : CommandTable()) {
        if (!(row.ways & OnBus) || method != QLatin1String(row.busMethod)) continue;
        QVariantMap args;
        for (qsizetype i = 0; i < qsizetype(row.args.size()) && i < arguments.size(); ++i) args[row.args[std::size_t(i)].name] = arguments[i];
        const CommandOutcome outcome = commands_.Call(row, args).withoutProblem();
        if (outcome.done) return {};
        return QDBusError(outcome.kind == CommandError::Kind::BadArgument ? QDBusError::InvalidArgs : QDBusError::Failed, outcome.message);
    }
    return QDBusError(QDBusError::UnknownMethod, QStringLiteral("No such method '%1' in interface '%2'").arg(method, kBusInterface));
}

void BusService::Invoke(const QString& method, const QVariantList& arguments)
{
    const QDBusError error = run(method, arguments, {});
    if (error.isValid()) throw AppError(error.message().toStdString());
}

void BusService::watch(const QString& client)
{
    if (!leaving_) {
        leaving_ = new QDBusServiceWatcher(this);
        leaving_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        connect(leaving_, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& name) {
            watchers_.remove(name);
            leaving_->removeWatchedService(name);
        });
    }
    leaving_->setConnection(bus_);
    if (!watchers_.contains(client)) leaving_->addWatchedService(client);
    watchers_.insert(client);
}

void BusService::unwatch(const QString& client)
{
    watchers_.remove(client);
    if (leaving_) leaving_->removeWatchedService(client);
}

QString BusService::introspect(const QString&) const
{
    auto escaped = [](const QString& text) { return text.toHtmlEscaped(); };
    QString xml = QStringLiteral("<interface name=\"%1\">\n").arg(kBusInterface);
    for (const CommandRow& row : CommandTable()) {
        if (!(row.ways & OnBus)) continue;
        xml += QStringLiteral("  <method name=\"%1\">\n").arg(row.busMethod);
        for (const CommandArg& a : row.args)
            xml += QStringLiteral("    <arg name=\"%1\" type=\"%2\" direction=\"in\"/>\n").arg(escaped(a.name), typeOf(a));
        xml += "  </method>\n";
    }
    xml += "  <method name=\"WatchStates\"/>\n  <method name=\"UnwatchStates\"/>\n"
           "  <signal name=\"StateChanged\">\n    <arg name=\"format\" type=\"s\"/>\n  </signal>\n";
    for (const OwnProperty& p : ownProperties())
        xml += QStringLiteral("  <property name=\"%1\" type=\"%2\" access=\"read\"/>\n").arg(p.name, p.type);
    for (const CommandRow& row : CommandTable())
        if (isBusValue(row))
            xml += QStringLiteral("  <property name=\"%1\" type=\"%2\" access=\"read\"/>\n").arg(propertyName(row), propertyType(row.control));
    xml += "</interface>\n";
    return xml;
}

bool BusService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    const QString iface = message.interface(), member = message.member(), signature = message.signature();
    const QVariantList args = message.arguments();
    auto answer = [&](const QDBusMessage& reply) {
        if (message.isReplyRequired()) connection.send(reply);
        return true;
    };
    auto error = [&](const QDBusError& e) { return answer(message.createErrorReply(e)); };
    if (iface == "org.freedesktop.DBus.Introspectable") {
        if (member != "Introspect") return false;
        return answer(message.createReply(
            QStringLiteral("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
                           "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n") +
            introspect(message.path()) +
            "<interface name=\"org.freedesktop.DBus.Properties\">\n"
            "  <method name=\"Get\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/><arg name=\"property_name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" direction=\"out\"/></method>\n"
            "  <method name=\"Set\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/><arg name=\"property_name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" direction=\"in\"/></method>\n"
            "  <method name=\"GetAll\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/><arg name=\"values\" type=\"a{sv}\" direction=\"out\"/></method>\n"
            "  <signal name=\"PropertiesChanged\"><arg name=\"interface_name\" type=\"s\"/><arg name=\"changed_properties\" type=\"a{sv}\"/><arg name=\"invalidated_properties\" type=\"as\"/></signal>\n"
            "</interface>\n"
            "<interface name=\"org.freedesktop.DBus.Introspectable\">\n"
            "  <method name=\"Introspect\"><arg name=\"xml_data\" type=\"s\" direction=\"out\"/></method>\n"
            "</interface>\n"
            "<interface name=\"org.freedesktop.DBus.Peer\">\n"
            "  <method name=\"Ping\"/>\n  <method name=\"GetMachineId\"><arg name=\"machine_uuid\" type=\"s\" direction=\"out\"/></method>\n"
            "</interface>\n</node>\n"));
    }
    if (iface == "org.freedesktop.DBus.Properties") {
        const bool ours = !args.isEmpty() && (args[0].toString() == QLatin1String(kBusInterface) || args[0].toString().isEmpty());
        if (member == "Get" && signature == "ss") {
            const QVariant value = ours ? Property(args[1].toString()) : QVariant();
            if (!value.isValid()) return error(QDBusError(QDBusError::InvalidArgs, QStringLiteral("No such property '%1'").arg(args[1].toString())));
            return answer(message.createReply(QVariant::fromValue(QDBusVariant(value))));
        }
        if (member == "GetAll" && signature == "s") {
            QVariantMap all;
            if (ours) {
                for (const OwnProperty& p : ownProperties()) all[p.name] = p.read(*this);
                for (const CommandRow& row : CommandTable())
                    if (isBusValue(row)) all[propertyName(row)] = Property(propertyName(row));
            }
            return answer(message.createReply(all));
        }
        if (member == "Set") return error(QDBusError(QDBusError::PropertyReadOnly, QStringLiteral("The properties are read only: use the methods")));
        return false;
    }
    if (!iface.isEmpty() && iface != QLatin1String(kBusInterface)) return false;
    // A method of the interface, with the signature its row gives it.
    QString wanted;
    bool known = member == "WatchStates" || member == "UnwatchStates";
    for (const CommandRow& row : CommandTable())
        if ((row.ways & OnBus) && member == QLatin1String(row.busMethod)) {
            wanted = signatureOf(row);
            known = true;
        }
    if (!known || signature != wanted)
        return error(QDBusError(QDBusError::UnknownMethod, QStringLiteral("No such method '%1' in interface '%2' at object path '%3' (signature '%4')")
                                                              .arg(member, kBusInterface, message.path(), signature)));
    const QDBusError e = run(member, args, message.service());
    return e.isValid() ? error(e) : answer(message.createReply());
}

}  // namespace blinkora
