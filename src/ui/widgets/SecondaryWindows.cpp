#include "SecondaryWindows.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

// Xlib after Qt: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace blinkora {
namespace {

constexpr const char* kMainWindow = "blinkoraMainWindow";

bool isSecondary(const QWidget* w)
{
    if (!w->isWindow() || w->property(kMainWindow).toBool()) return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool: return true;
    default: return false;  // menus, tooltips, the drop-downs of combo boxes
    }
}

// Window managers list every mapped window, transient and utility windows too, unless it
// asks to be left out. The request stands on the window before it is mapped, where Qt
// keeps it among its own states, and is sent once more when it is mapped: a window
// manager drops the states of a window it withdraws, which for a window hidden and shown
// at once may happen after the property was set again.
void skipTaskBar(QWidget* w, bool mapped)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display()) return;
    Display* d = x11->display();
    // The window system's window as it is now: changing a window's flags may make it anew
    // behind the widget's back.
    w->winId();
    const Window id = Window(w->windowHandle()->winId());
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom skip = XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", False);
    if (!mapped) {
        XChangeProperty(d, id, state, XA_ATOM, 32, PropModeAppend, reinterpret_cast<const unsigned char*>(&skip), 1);
        return;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = id;
    e.xclient.message_type = state;
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // add
    e.xclient.data.l[1] = long(skip);
    e.xclient.data.l[3] = 1;  // from an application
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
}

// Title bars commonly use a bold face of about 12 points and hold an icon and up to three
// buttons beside the title, which many centre between equal margins; the window is made
// that wide at least. Only its size changes here: a dialog is placed after this.
void fitTitle(QWidget* w)
{
    if (w->windowTitle().isEmpty() || (w->windowFlags() & Qt::FramelessWindowHint) ||
        w->minimumWidth() == w->maximumWidth())
        return;
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    font.setPixelSize(16);
    const int need = QFontMetrics(font).horizontalAdvance(w->windowTitle()) + 130;
    if (w->width() < need) w->resize(need, w->height());
}

class SecondaryWindowFilter : public QObject {
public:
    SecondaryWindowFilter() : QObject(qApp) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (isSecondary(w)) {
                fitTitle(w);
                skipTaskBar(w, false);
                QTimer::singleShot(0, w, [w] {
                    if (w->isVisible()) skipTaskBar(w, true);
                });
            }
        }
        return false;
    }
};

class CentreFilter : public QObject {
public:
    CentreFilter(QWidget* window, QWidget* over) : QObject(window), over_(over) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Show) return false;
        auto* w = static_cast<QWidget*>(watched);
        QRect area;
        if (over_ && over_->isVisible())
            area = over_->geometry();
        else if (QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
        if (area.isEmpty()) return false;
        // The client area is placed, not the frame: its position does not depend on a
        // frame that the window manager may or may not have reported yet.
        QRect r(QPoint(), w->size());
        r.moveCenter(area.center());
        w->setGeometry(r);
        return false;
    }

private:
    QPointer<QWidget> over_;
};

}  // namespace

void ManageSecondaryWindows() { qApp->installEventFilter(new SecondaryWindowFilter); }

void SetMainWindow(QWidget* window) { window->setProperty(kMainWindow, true); }

void KeepCentred(QWidget* window, QWidget* over) { window->installEventFilter(new CentreFilter(window, over)); }

}  // namespace blinkora
