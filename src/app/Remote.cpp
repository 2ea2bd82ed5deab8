#include "Remote.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>

#include "bus/BusService.h"

namespace blinkora {

bool CallInstance(const QString& method, const QVariant& argument, QString* error, bool waitForName)
{
    return CallInstance(method, argument.isValid() ? QVariantList{argument} : QVariantList{}, error, waitForName, nullptr);
}

bool ReadInstanceProperty(const QString& name, QVariant* value, QString* error)
{
    QVariant got;
    if (!CallInstance("Get", {QString(kBusInterface), name}, error, false, &got, "org.freedesktop.DBus.Properties")) return false;
    *value = got.canConvert<QDBusVariant>() ? qvariant_cast<QDBusVariant>(got).variant() : got;
    return true;
}

bool CallInstance(const QString& method, const QVariantList& arguments, QString* error, bool waitForName, QVariant* result,
                  const QString& interface)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        *error = (waitForName ? QCoreApplication::translate("Remote", "není spojení se sběrnicí sezení (%1)")
                              : QCoreApplication::translate("Remote", "Blinkora neběží (není spojení se sběrnicí sezení: %1)"))
                     .arg(bus.lastError().message());
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kBusService, kBusPath, interface.isEmpty() ? QString(kBusInterface) : interface, method);
    for (const QVariant& argument : arguments) call << argument;
    QElapsedTimer waited;
    waited.start();
    while (true) {
        const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
        if (reply.type() == QDBusMessage::ReplyMessage) {
            if (result && !reply.arguments().isEmpty()) *result = reply.arguments().front();
            return true;
        }
        const QString name = reply.errorName();
        const bool unnamed =
            name == "org.freedesktop.DBus.Error.ServiceUnknown" || name == "org.freedesktop.DBus.Error.NameHasNoOwner";
        const bool starting = name == "org.freedesktop.DBus.Error.UnknownObject" ||
                              name == "org.freedesktop.DBus.Error.UnknownMethod" || (waitForName && unnamed);
        if (starting && waited.elapsed() < 2000) {
            QThread::msleep(20);
            continue;
        }
        if (unnamed)
            *error = waitForName ? QCoreApplication::translate("Remote", "není na sběrnici sezení")
                                 : QCoreApplication::translate("Remote", "Blinkora neběží");
        else
            *error = reply.errorMessage();
        return false;
    }
}

}  // namespace blinkora
