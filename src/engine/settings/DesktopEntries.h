#pragma once
// The texts that make the desktop know the program and its scheme file kinds, the
// freedesktop way: the MIME package with one type per kind and the program's desktop
// entry, which opens them. The same texts go into the package and into the home of a user
// of a portable program folder (ShellRegistration).
#include <QString>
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
// The icon name of a kind in the icon theme ("application-x-blinkora-custom").
QString SchemeIconName(const SchemeKind& kind);

// The MIME package text for the four kinds.
QString MimePackage();
// The desktop entry that starts executable and opens the kinds with it.
QString SchemeDesktopEntry(const QString& executable);

}  // namespace blinkora
