#pragma once
// The standard error box of a program with a window. While one box is open, further
// errors are not stacked on top of it (a failing timer would otherwise open a box per tick
// from inside the box's own event loop).
#include <QString>

#include "platform/Errors.h"

namespace blinkora {

// Shows msg in the standard error box, unless an error box is already open.
void ShowErrorBox(const QString& msg);
// Makes the error box the reporter of ReportError: msg is shown once the running handler
// has returned to the event loop; nothing while a box is open or about to open. A timer
// thus goes on ticking while the box of its own failed tick is shown.
void InstallErrorBox();

}  // namespace blinkora
