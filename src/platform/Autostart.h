#pragma once
// Starting the program with the desktop session: the user's freedesktop autostart entry
// $XDG_CONFIG_HOME/autostart/Blinkora.desktop (~/.config when the variable is unset).
#include <QString>

namespace blinkora {

QString AutostartFolder();
QString AutostartFile();

// Creates the autostart folder if it is missing (AppError "Failed to create key <folder>"
// when it cannot be created), then writes the entry that starts executable without
// arguments. An entry that cannot be written is not reported.
void AutostartAdd(const QString& executable);
// Removes the entry; whether there was one is not reported.
void AutostartRemove();

// The Exec= value that runs exactly this program file: as it is, or quoted where the
// desktop entry format requires it.
QString DesktopExecQuote(const QString& path);

}  // namespace blinkora
