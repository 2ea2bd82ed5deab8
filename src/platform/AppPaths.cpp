#include "AppPaths.h"

#include <QCoreApplication>
#include <QFileInfo>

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

void SetProgramDirForTesting(const QString& dir) { overrideDir() = dir; }

}  // namespace blinkora
