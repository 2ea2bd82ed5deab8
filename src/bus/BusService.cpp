#include "BusService.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QDBusMessage>
#include <QJsonDocument>
#include <QVariantMap>
#include <cstdio>

#include "engine/Commands.h"
#include "engine/Effects.h"
#include "engine/Engine.h"
#include "engine/LedState.h"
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
}  // namespace

BusService::BusService(CommandLayer& commands, QObject* parent) : QObject(parent), commands_(commands), bus_(kConnection)
{
    // CurrentFormat's change a moment later, the newest always: at most four times a second.
    told_.setSingleShot(true);
    told_.setInterval(kToldMs);
    connect(&told_, &QTimer::timeout, this, [this] {
        const QString now = currentFormat();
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
        signal << currentFormat();
        bus_.send(signal);
    });
    commands_.WantFrames([this] { return registered_ && !watchers_.isEmpty(); });
    connect(&commands_, &CommandLayer::modeChanged, this, [this](const QString& now) { propertiesChanged("Mode", now); });
    connect(&commands_, &CommandLayer::paletteChanged, this, [this] { propertiesChanged("Palette", palette()); });
    connect(&commands_, &CommandLayer::coloursChanged, this, [this] { propertiesChanged("Colors", colours()); });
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
    registered_ = bus_.registerObject(kBusPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllInvokables |
                                                        QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties);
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

QString BusService::currentFormat() const { return StateText(commands_.View().Output.CurrentFormat); }

QString BusService::mode() const { return commands_.ModeName(); }

QString BusService::effects() const { return QString::fromUtf8(EffectTableJson()); }

// Reading the settings is a call into each plug-in, made through the command layer.
QString BusService::plugins() const { return QString::fromUtf8(commands_.PluginsJson()); }

QStringList BusService::palette() const
{
    QStringList out;
    for (Rgb rgb : commands_.View().Output.palette()) out << QString::fromStdString(RgbText(rgb));
    return out;
}

QStringList BusService::colours() const { return commands_.View().Output.Colors; }

void BusService::SetColours(const QStringList& colours) { call("colors", {{"colors", colours}}); }

void BusService::propertiesChanged(const char* name, const QVariant& value)
{
    if (!registered_) return;
    QDBusMessage signal =
        QDBusMessage::createSignal(kBusPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    signal << QString(kBusInterface) << QVariantMap{{name, value}} << QStringList();
    bus_.send(signal);
}

void BusService::fail(QDBusError::ErrorType type, const QString& message)
{
    // A call from the bus gets an error reply; one from within the program, the error.
    if (!calledFromDBus()) throw AppError(message.toStdString());
    sendErrorReply(type, message);
}

void BusService::call(const char* name, const QVariantMap& args)
{
    const CommandOutcome outcome = commands_.Call(*CommandRowOf(QLatin1String(name)), args).withoutProblem();
    if (!outcome.done)
        fail(outcome.kind == CommandError::Kind::BadArgument ? QDBusError::InvalidArgs : QDBusError::Failed, outcome.message);
}

void BusService::SendFormat(const QString& state) { call("send", {{"format", state}}); }

// A mode that runs but cannot hear anything yet fails the call too: the caller asked for
// sound.
void BusService::Start(const QString& name) { call("start", {{"mode", name}}); }

void BusService::Stop() { call("stop"); }

void BusService::Open(const QString& path) { call("open", {{"path", path}}); }

void BusService::SetRows(const QStringList& rows) { call("rows", {{"rows", rows}}); }

void BusService::SetLines(const QString& mode, const QStringList& lines) { call("lines", {{"mode", mode}, {"lines", lines}}); }

void BusService::SetPalette(const QString& letter, const QString& colour) { call("palette", {{"letter", letter}, {"color", colour}}); }

void BusService::ResetPalette() { call("resetpalette"); }

void BusService::Raise() { call("raise"); }

void BusService::ChoosePlugin(const QString& name) { call("plugin", {{"name", name}}); }

void BusService::SetOutputs(const QStringList& outputs) { call("outputs", {{"outputs", outputs}}); }

void BusService::SetBrightness(const QString& percent) { call("brightness", {{"percent", percent}}); }

void BusService::SetGamma(const QString& gamma) { call("gamma", {{"gamma", gamma}}); }

void BusService::SetLedCount(const QString& count) { call("ledcount", {{"count", count}}); }

void BusService::SetOffFormat(const QString& state) { call("offformat", {{"state", state}}); }

void BusService::SetInterval(const QString& ms) { call("interval", {{"ms", ms}}); }

void BusService::SetLan(const QString& on) { call("lan", {{"on", on}}); }

void BusService::SetStopOff(const QString& on) { call("stopoff", {{"on", on}}); }

void BusService::SetSendOff(const QString& on) { call("sendoff", {{"on", on}}); }

void BusService::SetOffAfterFlash(const QString& on) { call("offafterflash", {{"on", on}}); }

void BusService::SetDelay(const QString& ms) { call("delay", {{"ms", ms}}); }

void BusService::SetSoundDevice(const QString& device) { call("sounddevice", {{"device", device}}); }

void BusService::SetGain(const QString& gain) { call("gain", {{"gain", gain}}); }

void BusService::SetMax(const QString& max) { call("max", {{"max", max}}); }

void BusService::OpenScheme(const QString& name) { call("openscheme", {{"name", name}}); }

void BusService::SaveScheme(const QString& name, const QString& mode) { call("savescheme", {{"name", name}, {"mode", mode}}); }

void BusService::ReplaceScheme(const QString& name, const QString& mode) { call("replacescheme", {{"name", name}, {"mode", mode}}); }

void BusService::WatchStates()
{
    if (!calledFromDBus()) return;
    const QString client = message().service();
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

void BusService::UnwatchStates()
{
    if (!calledFromDBus()) return;
    const QString client = message().service();
    watchers_.remove(client);
    if (leaving_) leaving_->removeWatchedService(client);
}

void BusService::SetMqtt(const QStringList& settings) { call("mqtt", {{"settings", settings}}); }

QStringList BusService::mqtt() const { return commands_.MqttText(); }

QString BusService::schemes() const { return QString::fromUtf8(commands_.SchemesJson()); }

QStringList BusService::soundDevices() const { return commands_.SoundDevices(); }

QString BusService::values() const
{
    return QString::fromUtf8(QJsonDocument(ControlValues(commands_.View(), OnBus)).toJson(QJsonDocument::Compact));
}

void BusService::SetPluginSettings(const QString& plugin, const QStringList& settings)
{
    call("pluginset", {{"plugin", plugin}, {"settings", settings}});
}

}  // namespace blinkora
