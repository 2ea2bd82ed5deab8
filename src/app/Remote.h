#pragma once
// Calls to the running instance over the session bus: the command-line options that
// drive it, and the hand-over of a second start.
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace blinkora {

// Calls method of the running instance with argument (none when it is invalid); false
// with the reason in error when none runs or the call fails. A just-started instance
// that has its name but not yet its object is waited for, up to two seconds; with
// waitForName, also one that has no name yet (it is known to run).
bool CallInstance(const QString& method, const QVariant& argument, QString* error, bool waitForName = false);
// The same with any arguments, of any interface of the object (the program's own by
// default); result, when given, gets the reply's first value.
bool CallInstance(const QString& method, const QVariantList& arguments, QString* error, bool waitForName, QVariant* result,
                  const QString& interface = {});
// A property of the running instance ("Plugins").
bool ReadInstanceProperty(const QString& name, QVariant* value, QString* error);

}  // namespace blinkora
