#include "Display.h"

#include <QCoreApplication>

#include <X11/Xlib.h>

namespace blinkora {

QString DisplayProblem()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return {};
    const QString name = qEnvironmentVariable("DISPLAY");
    if (name.isEmpty())
        return QCoreApplication::translate("Display", "Okno nelze otevřít: není žádný displej (DISPLAY ani WAYLAND_DISPLAY není nastaven). "
                                 "Bez okna běží blinkora --headless.");
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return QCoreApplication::translate("Display", "Okno nelze otevřít: X displej %1 neodpovídá. Bez okna běží blinkora --headless.").arg(name);
    XCloseDisplay(display);
    return {};
}

}  // namespace blinkora
