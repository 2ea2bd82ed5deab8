#include "Autostart.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "Convert.h"
#include "SaveFile.h"

namespace blinkora {

QString AutostartFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG base directory rules ignore a relative value.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + "/.config";
    return base + "/autostart";
}

QString AutostartFile() { return AutostartFolder() + "/Blinkora.desktop"; }

QString DesktopExecQuote(const QString& path)
{
    // "%" begins a field code wherever it stands.
    QString value = QString(path).replace('%', "%%");
    // A path without a reserved character stands as it is: xdg-open, where no desktop
    // environment runs, takes the first word of Exec literally, quotes included.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (std::none_of(value.begin(), value.end(), [](QChar c) { return reserved.contains(c); })) return value;
    // Inside a quoted Exec argument, ", `, $ and \ are escaped with a backslash; the
    // value as a whole then escapes every backslash once more.
    QString quoted;
    for (QChar c : value) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted = '"' + quoted + '"';
    quoted.replace("\\", "\\\\");
    return quoted;
}

void AutostartAdd(const QString& executable)
{
    const QString folder = AutostartFolder();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        throw AppError(QStringLiteral("Failed to create key %1").arg(folder).toStdString());
    QSaveFile file(AutostartFile());
    if (!file.open(kSaveFileMode)) return;
    const QString entry = "[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Blinkora\n"
                          "Comment=LED light effects\n"
                          "Comment[cs]=Světelné efekty na LED diodách\n"
                          "Exec=" + DesktopExecQuote(executable) + "\n"
                          "Icon=blinkora\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n";
    file.write(entry.toUtf8());
    file.commit();
}

void AutostartRemove() { QFile::remove(AutostartFile()); }

}  // namespace blinkora
