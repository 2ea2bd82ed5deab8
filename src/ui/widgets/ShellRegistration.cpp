#include "ShellRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/SaveFile.h"

namespace blinkora {
namespace {

QString baseDir(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() || !QDir::isAbsolutePath(value) ? QDir::homePath() + fallback : value;
}

// Writes bytes to path unless it holds them already; true when it wrote.
bool writeIfChanged(const QString& path, const QByteArray& bytes)
{
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes) return false;
    current.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QSaveFile file(path);
    return file.open(kSaveFileMode) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

QString WithDefaults(const QString& mimeapps, const QString& desktopFile)
{
    QStringList lines = mimeapps.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    qsizetype section = lines.indexOf("[Default Applications]");
    if (section < 0) {
        lines << "[Default Applications]";
        section = lines.size() - 1;
    }
    for (const SchemeKind& k : SchemeKinds()) {
        const QString line = k.mimeType + '=' + desktopFile;
        qsizetype i = section + 1;
        for (; i < lines.size() && !lines[i].startsWith('['); ++i)
            if (lines[i].startsWith(k.mimeType + '=')) break;
        if (i < lines.size() && lines[i].startsWith(k.mimeType + '='))
            lines[i] = line;
        else
            lines.insert(i, line);
    }
    return lines.join('\n') + '\n';
}

QStringList RegisterSchemeKinds(const QString& executable, const QString& iconFolder)
{
    const QString data = baseDir("XDG_DATA_HOME", "/.local/share");
    const QString config = baseDir("XDG_CONFIG_HOME", "/.config");
    QStringList written;
    bool mimeChanged = false, desktopChanged = false;

    const QString package = data + "/mime/packages/blinkora.xml";
    if (writeIfChanged(package, MimePackage().toUtf8())) {
        written << package;
        mimeChanged = true;
    }
    for (const SchemeKind& k : SchemeKinds()) {
        const QString path = data + "/icons/hicolor/48x48/mimetypes/" + SchemeIconName(k) + ".png";
        // An icon made from the program's icon file since that file last changed stands.
        const QFileInfo source(iconFolder + k.iconFile), target(path);
        if (target.exists() && target.lastModified() >= source.lastModified()) continue;
        const QImage icon(source.filePath());
        if (icon.isNull()) continue;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        icon.save(&buffer, "PNG");
        if (writeIfChanged(path, png)) written << path;
    }
    const QString entry = data + "/applications/blinkora.desktop";
    if (writeIfChanged(entry, SchemeDesktopEntry(executable).toUtf8())) {
        written << entry;
        desktopChanged = true;
    }
    QFile apps(config + "/mimeapps.list");
    const QString before = apps.open(QIODevice::ReadOnly) ? QString::fromUtf8(apps.readAll()) : QString();
    apps.close();
    if (writeIfChanged(config + "/mimeapps.list", WithDefaults(before, "blinkora.desktop").toUtf8()))
        written << config + "/mimeapps.list";

    // The databases are refreshed only when something changed; a missing tool is no error.
    auto refresh = [](const QString& tool, const QString& folder) {
        const QString path = QStandardPaths::findExecutable(tool);
        if (!path.isEmpty()) QProcess::execute(path, {folder});
    };
    if (mimeChanged) refresh("update-mime-database", data + "/mime");
    if (desktopChanged) refresh("update-desktop-database", data + "/applications");
    return written;
}

}  // namespace blinkora
