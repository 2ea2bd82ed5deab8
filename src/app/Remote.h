#pragma once
// Calls to the running instance over the session bus: the command-line options that
// drive it, and the hand-over of a second start.
#include <QString>
#include <QVariant>

namespace blinkora {

// Whether an instance of the program holds the bus name.
bool InstanceRuns();
// Calls method of the running instance with argument (none when it is invalid); false
// with the reason in error when none runs or the call fails. A just-started instance
// that has its name but not yet its object is waited for, up to two seconds; with
// waitForName, also one that has no name yet (it is known to run).
bool CallInstance(const QString& method, const QVariant& argument, QString* error, bool waitForName = false);

}  // namespace blinkora
