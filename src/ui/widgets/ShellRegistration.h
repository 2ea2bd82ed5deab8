#pragma once
// Makes the desktop know the scheme file kinds, per user and the freedesktop way: a MIME
// package with one type per kind, an icon per type, a desktop entry that opens them with
// this program, and the program as their default application. Files are written only
// when their content changes, and the desktop's databases refreshed only then, so a
// normal start costs next to nothing. A target that cannot be written is passed over.
#include <QString>
#include <QStringList>
#include <vector>

namespace blinkora {

struct SchemeKind {
    QString extension;    // ".cl"
    QString mimeType;     // "application/x-blinkora-custom"
    QString description;  // the comment shown by file managers
    QString iconFile;     // in the Icons folder
};

// The kinds of the mode table, in its order.
const std::vector<SchemeKind>& SchemeKinds();

// The MIME package text for the four kinds.
QString MimePackage();
// The desktop entry that opens them with executable.
QString SchemeDesktopEntry(const QString& executable);
// mimeapps.list with the kinds' defaults set to desktopFile, other lines kept.
QString WithDefaults(const QString& mimeapps, const QString& desktopFile);

// Registers with $XDG_DATA_HOME and $XDG_CONFIG_HOME (or their defaults); returns what
// was written (empty when everything was up to date).
QStringList RegisterSchemeKinds(const QString& executable, const QString& iconFolder);

}  // namespace blinkora
