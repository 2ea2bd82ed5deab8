// Renders the drawing of each mode of the mode table into its scheme kind's Windows-style
// .ico (Icons/), and copies the drawing as the kind's icon of the icon theme, named by its
// MIME type (as DesktopEntries.h names it).
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

#include "engine/modes/ModeTable.h"

using namespace blinkora;

namespace {

bool render(const QString& drawing, const QString& icon)
{
    QSvgRenderer svg(drawing);
    if (!svg.isValid()) {
        std::fprintf(stderr, "mkicons: cannot read %s\n", qPrintable(drawing));
        return false;
    }
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    svg.render(&p);
    p.end();
    QImageWriter writer(icon, "ico");
    if (!writer.write(image)) {
        std::fprintf(stderr, "mkicons: cannot write %s: %s\n", qPrintable(icon), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: mkicons DRAWINGS-FOLDER ICONS-FOLDER THEME-FOLDER\n");
        return 2;
    }
    const QString drawings = QString::fromLocal8Bit(argv[1]) + "/", icons = QString::fromLocal8Bit(argv[2]) + "/",
                  theme = QString::fromLocal8Bit(argv[3]) + "/";
    QDir().mkpath(icons);
    QDir().mkpath(theme);
    for (const ModeRow& row : ModeTable()) {
        const QString drawing = drawings + row.drawing;
        if (!render(drawing, icons + row.iconFile)) return 1;
        const QString themed = theme + QString::fromLatin1(row.mimeType).replace('/', '-') + ".svg";
        QFile::remove(themed);
        if (!QFile::copy(drawing, themed)) {
            std::fprintf(stderr, "mkicons: cannot write %s\n", qPrintable(themed));
            return 1;
        }
    }
    return 0;
}
