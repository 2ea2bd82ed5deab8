#include "SaveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace blinkora {

QString SaveWholeFile(const QString& path, const QByteArray& bytes, const SaveWriter& write, FileAccess access)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    const bool existed = ::stat(name.constData(), &st) == 0;
    // Root may replace any file, and Qt's save file would give a read-only one the
    // owner's write bit: a file that says nobody writes it is not written.
    if (existed && (st.st_mode & 0222) == 0) return QCoreApplication::translate("SaveFile", "Soubor je jen pro čtení (nikdo do něj nesmí zapisovat).");
    const bool ownerOnly = access == FileAccess::OwnerOnly;
    const mode_t mode = existed ? (st.st_mode & (ownerOnly ? 07700 : 07777)) : 0600;
    // The user's folder of an installed program is made by its first save.
    if (!existed) QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(kSaveFileMode)) return file.errorString();
    // Closed to everyone else before the secret is written.
    if (ownerOnly && ::fchmod(file.handle(), mode) != 0) return QString::fromLocal8Bit(std::strerror(errno));
    errno = 0;
    const bool written = (write ? write(file, bytes) : file.write(bytes)) == bytes.size();
    const int writeError = errno;
    if (!written || !file.commit()) {
        // A full disk is said as such: Qt's own text for it may be only "Unknown error".
        const int error = writeError ? writeError : errno;
        if (error == ENOSPC || error == EDQUOT)
            return QCoreApplication::translate("SaveFile", "Na disku nezbývá místo (%1).").arg(QString::fromLocal8Bit(std::strerror(error)));
        return file.errorString();
    }
    if (existed || ownerOnly) ::chmod(name.constData(), mode);
    return {};
}

}  // namespace blinkora
