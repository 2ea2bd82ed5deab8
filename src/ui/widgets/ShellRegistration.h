#pragma once
// Makes the desktop know the scheme file kinds, per user and the freedesktop way: a MIME
// package with one type per kind, an icon per type, a desktop entry that opens them with
// this program, and the program as their default application. Files are written only
// when their content changes, and the desktop's databases refreshed only then, so a
// normal start costs next to nothing. A target that cannot be written is passed over.
#include <QString>
#include <QStringList>

#include "engine/settings/DesktopEntries.h"

namespace blinkora {

// mimeapps.list with the kinds' defaults set to desktopFile, other lines kept.
QString WithDefaults(const QString& mimeapps, const QString& desktopFile);

// Registers with $XDG_DATA_HOME and $XDG_CONFIG_HOME (or their defaults); returns what
// was written (empty when everything was up to date).
QStringList RegisterSchemeKinds(const QString& executable, const QString& iconFolder);

}  // namespace blinkora
