#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace blinkora {
namespace {
struct Override {
    QString dir;
    Layout layout = Layout::Portable;
};
Override& overridden()
{
    static Override o;
    return o;
}

QString withSlash(QString dir)
{
    if (!dir.endsWith('/')) dir += '/';
    return dir;
}

// The user's folders of an installed program.
QString configDir() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/blinkora/"; }
QString dataDir() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/blinkora/"; }

bool installed() { return ProgramLayout() == Layout::Installed; }
}  // namespace

QString ProgramDir()
{
    return withSlash(overridden().dir.isEmpty() ? QCoreApplication::applicationDirPath() : overridden().dir);
}

QString ProgramFile()
{
    // The window's program is started by blinkora beside it, which is what the desktop
    // and the autostart entry start too.
    const QString self = QCoreApplication::applicationFilePath();
    const QString launcher = QFileInfo(self).absolutePath() + "/blinkora";
    return QFileInfo(self).fileName() == "blinkora-window" && QFileInfo::exists(launcher) ? launcher : self;
}

Layout LayoutOf(const QString& programDir)
{
    const QString dir = withSlash(QDir::cleanPath(programDir));
    if (dir.startsWith("/usr/")) return Layout::Installed;
    return ::access(QFile::encodeName(dir).constData(), W_OK) == 0 ? Layout::Portable : Layout::Installed;
}

Layout ProgramLayout()
{
    if (!overridden().dir.isEmpty()) return overridden().layout;
    // Once: a portable folder that turns read-only while the program runs says so when
    // saving, rather than saving elsewhere.
    static const Layout layout = LayoutOf(ProgramDir());
    return layout;
}

QString SettingsFile() { return (installed() ? configDir() : ProgramDir()) + "Settings.ini"; }

QString ServersFile()
{
    if (installed() && QFileInfo::exists(configDir() + "Servers.ini")) return configDir() + "Servers.ini";
    return ProgramDir() + "Servers.ini";
}

QString SchemesFolder() { return (installed() ? dataDir() : ProgramDir()) + "Schemes/"; }

QStringList SchemeFolders()
{
    if (!installed()) return {SchemesFolder()};
    return {SchemesFolder(), ProgramDir() + "Schemes/"};
}

QString IconsFolder() { return ProgramDir() + "Icons/"; }
QString HelpFile() { return ProgramDir() + "Help.hlp.32"; }
QString PluginFolder(const QString& baseDir) { return baseDir + "/Plugins/"; }

QStringList PluginFolders()
{
    if (!installed()) return {PluginFolder(ProgramDir())};
    return {PluginFolder(ProgramDir()), PluginFolder(dataDir())};
}

QString PluginFile(const QString& libraryPath, const QString& name)
{
    const QString folder = QFileInfo(libraryPath).absolutePath();
    // Beside the plug-in, as plug-ins that do not ask keep their files; but the shipped
    // plug-ins of an installed program lie in a folder that is not the user's to write.
    if (!installed() || withSlash(folder).startsWith(QDir::cleanPath(dataDir()) + '/')) return folder + '/' + name;
    const QString own = configDir() + "Plugins";
    QDir().mkpath(own);
    return own + '/' + name;
}

void SetProgramDirForTesting(const QString& dir, Layout layout) { overridden() = {dir, layout}; }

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
