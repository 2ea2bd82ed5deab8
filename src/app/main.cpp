// blinkora-window: the program with its window (what blinkora starts by default).
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <utility>

#include "app/Options.h"
#include "app/Route.h"
#include "app/WindowProgram.h"
#include "platform/Display.h"
#include "platform/InstanceLock.h"
#include "platform/Language.h"
#include "platform/SignalQuit.h"
#include "ui/widgets/SecondaryWindows.h"
#include "ui/FrmMain.h"

using namespace blinkora;

namespace {

// Runs then once, in the event loop's turn after the window's first paint, or 250 ms from now
// if the window is not painted by then.
class FirstFrame : public QObject {
public:
    FirstFrame(QWidget* window, std::function<void()> then) : QObject(window), window_(window), then_(std::move(then))
    {
        window->installEventFilter(this);
        QTimer::singleShot(250, this, [this] { fire(); });
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Paint) QTimer::singleShot(0, this, [this] { fire(); });
        return false;
    }

private:
    void fire()
    {
        if (!then_) return;
        window_->removeEventFilter(this);
        std::exchange(then_, {})();
        deleteLater();
    }
    QWidget* window_;
    std::function<void()> then_;
};

void AfterFirstFrame(QWidget* window, std::function<void()> then) { new FirstFrame(window, std::move(then)); }

int runWindow(int argc, char** argv, const QString& file)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("blinkora");
    InstallLanguage(app);
    // A signal during the start waits for the main loop, and closes the window then.
    TMainForm* mainForm = nullptr;
    InstallQuitSignals([&mainForm] { mainForm->CloseFromSystem(); });
    QGuiApplication::setDesktopFileName("blinkora");
    QApplication::setWindowIcon(QIcon(":/icons/blinkora.svg"));
    // The windows are laid out in pixels for an 8-point sans-serif face at 96 dpi.
    QFont font(QStringLiteral("MS Sans Serif"));
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {"DejaVu Sans", "Liberation Sans", "Sans Serif"});
    font.setPixelSize(11);
    QApplication::setFont(font);
    // The program ends when the main window has run its shutdown sequence, not when the
    // last window disappears (the main window may be hidden in the tray).
    QApplication::setQuitOnLastWindowClosed(false);

    ManageSecondaryWindows();
    QStringList arguments{QApplication::arguments().value(0)};
    if (!file.isEmpty()) arguments << file;
    auto parts = std::make_unique<WindowProgram>(arguments);
    mainForm = parts->window();
    // On the bus and on the network once the window has drawn its first frame (or a moment
    // after the start, when it starts hidden in the tray): a call that comes meanwhile waits
    // for the name, as after a restart of the bus. The desktop learns the scheme kinds then
    // too (a first start runs the desktop's database tools for it).
    AfterFirstFrame(mainForm, [&parts, mainForm] {
        parts->program.Open();
        mainForm->RegisterSchemeTypes();
    });

    QObject::connect(mainForm, &TMainForm::closed, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, mainForm,
                     [mainForm](QSessionManager&) { mainForm->CloseFromSystem(); });

    if (QScreen* screen = QGuiApplication::primaryScreen())
        mainForm->move(screen->availableGeometry().center() - mainForm->rect().center());
    mainForm->show();
    HearQuitSignals();
    int rc = QApplication::exec();
    // A quit that did not come through the window still runs the shutdown sequence.
    mainForm->FormClose();
    const Engine::Ending end = mainForm->ending();
    // A failed save is the run's failure, for systemd and scripts to see.
    if (!end.saved) rc = 1;
    if (end.pluginStuck) EndNow(rc);
    parts.reset();
    return rc;
}

}  // namespace

int main(int argc, char** argv)
{
    // Started by hand with an option or without a display: the headless program answers.
    if (WantsHeadless(argc, argv)) return ExecBeside("blinkora-headless", argv);
    PrepareStandardStreams();
    // No option and at most one file is left here (see WantsHeadless): nothing to say yet,
    // before the application object that brings the user's language.
    Options options;
    if (const int rc = options.Parse(argc, argv); rc >= 0) return rc;
    // A second start hands over without needing a display, and opens nothing of its own.
    InstanceLock lock;
    if (!lock.Take()) {
        QCoreApplication app(argc, argv);
        InstallLanguage(app);
        return HandOver(options.file);
    }
    if (!DisplayProblem().isEmpty()) {
        QCoreApplication app(argc, argv);
        InstallLanguage(app);
        std::fprintf(stderr, "blinkora: %s\n", DisplayProblem().toLocal8Bit().constData());
        return 1;
    }
    return runWindow(argc, argv, options.file);
}
