#include "AppPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace blinkora {
namespace {
QString& overrideDir()
{
    static QString dir;
    return dir;
}
}  // namespace

QString ProgramDir()
{
    QString dir = overrideDir().isEmpty() ? QCoreApplication::applicationDirPath() : overrideDir();
    if (!dir.endsWith('/')) dir += '/';
    return dir;
}

QString ProgramFile()
{
    // The window's program is started by blinkora beside it, which is what the desktop
    // and the autostart entry start too.
    const QString self = QCoreApplication::applicationFilePath();
    const QString launcher = QFileInfo(self).absolutePath() + "/blinkora";
    return QFileInfo(self).fileName() == "blinkora-window" && QFileInfo::exists(launcher) ? launcher : self;
}

QString SettingsFile() { return ProgramDir() + "Settings.ini"; }
QString ServersFile() { return ProgramDir() + "Servers.ini"; }
QString SchemesFolder() { return ProgramDir() + "Schemes/"; }
QString IconsFolder() { return ProgramDir() + "Icons/"; }
QString HelpFile() { return ProgramDir() + "Help.hlp.32"; }
QString PluginFolder(const QString& programDir) { return programDir + "/Plugins/"; }
QString PluginFolder() { return PluginFolder(ProgramDir()); }

QString PluginFile(const QString& libraryPath, const QString& name)
{
    // Beside the plug-in, as plug-ins that do not ask keep their files.
    return QFileInfo(libraryPath).absolutePath() + '/' + name;
}

void SetProgramDirForTesting(const QString& dir) { overrideDir() = dir; }

}  // namespace blinkora

// The host's answer to a plug-in that asks where to keep a file (plugin.h).
extern "C" __attribute__((visibility("default"))) std::size_t BlinkoraPluginFile(const void* anchor, const char* name,
                                                                                 char* path, std::size_t size)
{
    Dl_info info{};
    if (!anchor || !name || !::dladdr(anchor, &info) || !info.dli_fname) return 0;
    const QByteArray file = QFile::encodeName(
        blinkora::PluginFile(QFile::decodeName(info.dli_fname), QString::fromUtf8(name)));
    if (path && size > 0) {
        const std::size_t n = std::min(size - 1, std::size_t(file.size()));
        std::memcpy(path, file.constData(), n);
        path[n] = '\0';
    }
    return std::size_t(file.size());
}
