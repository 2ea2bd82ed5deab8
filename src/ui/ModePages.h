#pragma once
// The page of each mode, made for the main window in the mode table's order. Each page's
// own file registers how it is made, so a new mode's page is one file pair and no list:
//     const bool registered = RegisterModePage(Mode::Music, [](QWidget* sheet, CommandLayer& c) -> ModePage* { … });
// (the window's library is linked whole, so such a file is never left out).
#include <QWidget>

#include "engine/modes/ModeSwitch.h"
#include "ui/ModePage.h"

namespace blinkora {

class CommandLayer;

using ModePageMaker = ModePage* (*)(QWidget* sheet, CommandLayer& commands);
// Registers the page of mode; returns true, for a constant of the page's file to hold.
bool RegisterModePage(Mode mode, ModePageMaker make);
// The page of mode on sheet (its tab), or nullptr for a mode without one.
ModePage* MakeModePage(Mode mode, QWidget* sheet, CommandLayer& commands);

}  // namespace blinkora
