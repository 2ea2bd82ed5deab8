#include "AppPaths.h"

#include <QCoreApplication>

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

QString ProgramFile() { return QCoreApplication::applicationFilePath(); }

void SetProgramDirForTesting(const QString& dir) { overrideDir() = dir; }

}  // namespace blinkora
