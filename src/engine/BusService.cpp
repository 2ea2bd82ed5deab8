#include "BusService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "platform/Convert.h"

namespace blinkora {

BusService::BusService(Engine& engine, QObject* parent) : QObject(parent), engine_(engine)
{
    frame_.setInterval(16);
    frame_.setSingleShot(true);
    connect(&frame_, &QTimer::timeout, this, [this] {
        if (!formatPending_) return;
        formatPending_ = false;
        propertiesChanged("CurrentFormat", currentFormat());
        frame_.start();
    });
    connect(&engine_.Output, &LedOutput::formatSent, this, [this] {
        if (frame_.isActive()) {
            formatPending_ = true;
            return;
        }
        propertiesChanged("CurrentFormat", currentFormat());
        frame_.start();
    });
    connect(&engine_.Modes, &ModeSwitch::modeChanged, this, [this] {
        const QString now = mode();
        if (now == lastMode_) return;
        lastMode_ = now;
        propertiesChanged("Mode", now);
    });
}

bool BusService::TakeName()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.registerService(kBusService);
}

bool BusService::Register()
{
    return QDBusConnection::sessionBus().registerObject(
        kBusPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
}

QString BusService::currentFormat() const { return FormatText(engine_.Output.CurrentFormat); }

QString BusService::mode() const
{
    switch (engine_.Modes.current()) {
    case Mode::Custom: return engine_.Sequence.PlayDirection == TPlayDirection::Up ? "up" : "down";
    case Mode::Keyboard: return "keyboard";
    case Mode::Music: return "music";
    case Mode::CpuRam: return "cpuram";
    default: return {};
    }
}

void BusService::propertiesChanged(const char* name, const QString& value)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(kBusPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    signal << QString(kBusInterface) << QVariantMap{{name, value}} << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

void BusService::fail(QDBusError::ErrorType type, const QString& message)
{
    // A call from the bus gets an error reply; one from within the program, the error.
    if (!calledFromDBus()) throw AppError(message.toStdString());
    sendErrorReply(type, message);
}

void BusService::SendFormat(const QString& state)
{
    try {
        engine_.Output.SendFormat(state.toStdString());
    } catch (const AppError& e) {
        fail(QDBusError::InvalidArgs, QString::fromUtf8(e.what()));
    }
}

void BusService::Start(const QString& name)
{
    try {
        if (name == "down" || name == "up") {
            if (!engine_.Sequence.Play(name == "up" ? TPlayDirection::Up : TPlayDirection::Down))
                fail(QDBusError::Failed, QString::fromUtf8("Sestava je prázdná"));
        } else if (name == "keyboard") {
            engine_.Keyboard.Start();
        } else if (name == "music") {
            engine_.Music.Start();
        } else if (name == "cpuram") {
            engine_.CpuRam.Start();
        } else {
            fail(QDBusError::InvalidArgs,
                           QString("Unknown mode \"%1\"; the modes are down, up, keyboard, music, cpuram").arg(name));
        }
    } catch (const AppError& e) {
        fail(QDBusError::Failed, QString::fromUtf8(e.what()));
    }
}

void BusService::Stop() { engine_.Modes.StopAll(); }

void BusService::Open(const QString& path)
{
    try {
        engine_.OpenSchemeFile(path);
    } catch (const AppError& e) {
        fail(QDBusError::Failed, QString::fromUtf8(e.what()));
    }
}

void BusService::Raise()
{
    if (OnRaise) OnRaise();
}

}  // namespace blinkora
