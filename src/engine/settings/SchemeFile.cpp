#include "engine/settings/SchemeFile.h"

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/settings/SettingsFile.h"
#include "platform/Convert.h"
#include "platform/ProfileFile.h"
#include "platform/SaveFile.h"

namespace blinkora {
namespace {

[[noreturn]] void cannotOpen(const QString& path, const QString& why)
{
    throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(QuotedPath(path), why).toStdString());
}

// Why a path that is there but no regular file cannot be read; Qt's own words for a
// folder, as the window's boxes give them.
QString notRegular(const QString& path, mode_t mode)
{
    if (S_ISDIR(mode)) {
        QFile folder(path);
        folder.open(QIODevice::ReadOnly);
        return folder.errorString();
    }
    const char* what = S_ISFIFO(mode)                    ? QT_TRANSLATE_NOOP("SchemeFile", "roura (FIFO)")
                       : S_ISCHR(mode) || S_ISBLK(mode) ? QT_TRANSLATE_NOOP("SchemeFile", "zařízení")
                       : S_ISSOCK(mode)                 ? QT_TRANSLATE_NOOP("SchemeFile", "soket")
                                                        : QT_TRANSLATE_NOOP("SchemeFile", "zvláštní soubor");
    return QCoreApplication::translate("SchemeFile", "Není to obyčejný soubor, ale %1.").arg(QCoreApplication::translate("SchemeFile", what));
}

}  // namespace

QString QuotedPath(const QString& path)
{
    constexpr qsizetype kShown = 240;
    if (path.size() <= kShown) return path;
    return path.left(kShown / 2) + QString::fromUtf8("…") + path.right(kShown / 2);
}

QStringList ReadSchemeFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened, so that opening a device does nothing to it; opened
    // without waiting and looked at again, in case the name changed hands in between.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) cannotOpen(path, qt_error_string(errno));
    if (!S_ISREG(st.st_mode)) cannotOpen(path, notRegular(path, st.st_mode));
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) cannotOpen(path, qt_error_string(errno));
    QFile file;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        cannotOpen(path, notRegular(path, st.st_mode));
    }
    // As large as the file says it is, and a byte more to see one that grows meanwhile.
    const auto tooLarge = [&] {
        cannotOpen(path, QCoreApplication::translate("SchemeFile", "Soubor je větší než %1 MiB; schéma tak velké být nemůže.")
                             .arg(kMaxSchemeFileBytes / (1024 * 1024)));
    };
    if (st.st_size > kMaxSchemeFileBytes) tooLarge();
    QByteArray bytes = file.read(std::min<qint64>(st.st_size, kMaxSchemeFileBytes) + 1);
    if (bytes.size() > st.st_size) bytes += file.read(kMaxSchemeFileBytes + 1 - bytes.size());
    if (bytes.size() > kMaxSchemeFileBytes) tooLarge();
    if (file.error() != QFile::NoError) cannotOpen(path, file.errorString());
    return FileLines(bytes);
}

void WriteSchemeFile(const QString& path, const QStringList& rows)
{
    if (const QString why = SaveWholeFile(path, FileText(rows)); !why.isEmpty())
        throw AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, why).toStdString());
}

void CheckSchemeName(const QString& name)
{
    // A name is a file name that every list shows as it is: a leading dot would hide the
    // file, blanks at either end or a name of blanks alone would not be told apart, and a
    // line break or another control character would break the lists that name it (Home
    // Assistant's effects, the bus's property, a line of the command line's output).
    if (name.trimmed().isEmpty() || name.contains('/') || ProfileFile::HoldsControl(name) || name.startsWith('.') || name != name.trimmed())
        throw AppError(QCoreApplication::translate("SchemeFile", "Název schématu „%1“ nelze použít: nesmí být prázdný, obsahovat znak / ani "
                                                                 "řídicí znak, začínat tečkou ani začínat či končit mezerou")
                           .arg(name)
                           .toStdString());
}

bool IsShippedScheme(const QString& fileName)
{
    static const QStringList shipped = QString::fromUtf8(BLINKORA_SHIPPED_SCHEMES).split('|', Qt::SkipEmptyParts);
    return shipped.contains(fileName, Qt::CaseInsensitive);
}

}  // namespace blinkora
