#pragma once
// The page of each mode, made for the main window in the mode table's order.
#include <QWidget>

#include "engine/modes/ModeSwitch.h"
#include "ui/ModePage.h"

namespace blinkora {

class CommandLayer;

// The page of mode on sheet (its tab), or nullptr for a mode without one.
ModePage* MakeModePage(Mode mode, QWidget* sheet, CommandLayer& commands);

}  // namespace blinkora
