#include "InstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace blinkora {

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0) ::close(fd_);
}

QString InstanceLock::Path()
{
    // Qt's runtime folder: $XDG_RUNTIME_DIR, or a folder of the user's own that it makes
    // (mode 0700, checked to be the user's) when the session sets none.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/blinkora.lock";
}

bool InstanceLock::Take()
{
    const QString path = Path();
    QDir().mkpath(QFileInfo(path).path());
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        std::fprintf(stderr, "blinkora: %s\n",
                     QCoreApplication::translate("InstanceLock", "%1: %2; jediný běh na uživatele hlídá jen sběrnice sezení")
                         .arg(path, qt_error_string(errno))
                         .toLocal8Bit()
                         .constData());
        return true;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK) {
        std::fprintf(stderr, "blinkora: %s\n",
                     QCoreApplication::translate("InstanceLock", "%1: %2; jediný běh na uživatele hlídá jen sběrnice sezení")
                         .arg(path, qt_error_string(errno))
                         .toLocal8Bit()
                         .constData());
        return true;
    }
    ::close(fd_);
    fd_ = -1;
    return false;
}

}  // namespace blinkora
