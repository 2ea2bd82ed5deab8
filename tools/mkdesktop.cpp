// Writes the desktop's files of the program: the MIME package of the scheme file kinds,
// and the desktop entry that starts a given executable. Used by the build and the install.
//   mkdesktop mime FILE
//   mkdesktop entry EXECUTABLE FILE
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstring>

#include "engine/settings/DesktopEntries.h"

namespace {
int write(const char* path, const QString& text)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
        std::fprintf(stderr, "mkdesktop: cannot write %s: %s\n", path, qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "mime") == 0) return write(argv[2], blinkora::MimePackage());
    if (argc == 4 && std::strcmp(argv[1], "entry") == 0)
        return write(argv[3], blinkora::SchemeDesktopEntry(QString::fromLocal8Bit(argv[2])));
    std::fprintf(stderr, "usage: mkdesktop mime FILE | mkdesktop entry EXECUTABLE FILE\n");
    return 2;
}
