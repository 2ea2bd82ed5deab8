#include "SaveFile.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

namespace blinkora {

QString SaveWholeFile(const QString& path, const QByteArray& bytes, const SaveWriter& write)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    const bool existed = ::stat(name.constData(), &st) == 0;
    // Root may replace any file, and Qt's save file would give a read-only one the
    // owner's write bit: a file that says nobody writes it is not written.
    if (existed && (st.st_mode & 0222) == 0) return QString::fromUtf8("Soubor je jen pro čtení (nikdo do něj nesmí zapisovat).");
    QSaveFile file(path);
    if (!file.open(kSaveFileMode) || (write ? write(file, bytes) : file.write(bytes)) != bytes.size() || !file.commit())
        return file.errorString();
    if (existed) ::chmod(name.constData(), st.st_mode & 07777);
    return {};
}

}  // namespace blinkora
