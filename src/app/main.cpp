#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QScreen>
#include <QSessionManager>
#include <cstdio>

#include "app/Headless.h"
#include "app/Remote.h"
#include "engine/BusService.h"
#include "platform/QtTranslation.h"
#include "platform/SignalQuit.h"
#include "platform/gui/SecondaryWindows.h"
#include "ui/FrmMain.h"

using namespace blinkora;

namespace {

struct Options {
    QCommandLineOption headless{"headless", "Běh bez okna (například po startu systému); bez X displeje."};
    QCommandLineOption send{"send", "Pošle stav LED běžícímu programu (\"?\" ponechá LED).", "STAV"};
    QCommandLineOption start{"start", "Spustí režim běžícího programu: down, up, keyboard, music, cpuram.", "REŽIM"};
    QCommandLineOption stop{"stop", "Zastaví režim běžícího programu."};
    QCommandLineOption open{"open", "Otevře v běžícím programu soubor schématu.", "SOUBOR"};
};

void print(FILE* to, const QString& text) { std::fprintf(to, "%s", text.toLocal8Bit().constData()); }

// --send, --start, --stop and --open: one call of the running instance.
int callInstance(const QCommandLineParser& parser, const Options& o)
{
    QString error;
    bool ok = true;
    if (parser.isSet(o.send)) ok = ok && CallInstance("SendFormat", parser.value(o.send), &error);
    if (ok && parser.isSet(o.open)) ok = CallInstance("Open", QFileInfo(parser.value(o.open)).absoluteFilePath(), &error);
    if (ok && parser.isSet(o.start)) ok = CallInstance("Start", parser.value(o.start), &error);
    if (ok && parser.isSet(o.stop)) ok = CallInstance("Stop", {}, &error);
    if (!ok) print(stderr, "blinkora: " + error + "\n");
    return ok ? 0 : 1;
}

// A second start while the program runs for this user opens no plug-in: it hands its
// file to the running instance, which opens it and comes to the front.
bool handedOver(const QString& file)
{
    if (BusService::TakeName() || !InstanceRuns()) return false;
    QString error;
    if (!file.isEmpty() && !CallInstance("Open", QFileInfo(file).absoluteFilePath(), &error))
        print(stderr, "blinkora: " + error + "\n");
    CallInstance("Raise", {}, &error);
    return true;
}

int runWindow(int argc, char** argv, const QString& file)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("blinkora");
    if (handedOver(file)) return 0;
    InstallQtTranslation(app);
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
    auto* mainForm = new TMainForm(arguments);
    mainForm->CreateDialogs();
    BusService bus(mainForm->engine);
    bus.OnRaise = [mainForm] { mainForm->Zobrazit1Click(); };
    bus.Register();

    QObject::connect(mainForm, &TMainForm::closed, &app, [] { QCoreApplication::exit(0); });
    InstallQuitSignals([mainForm] { mainForm->CloseFromSystem(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, mainForm,
                     [mainForm](QSessionManager&) { mainForm->CloseFromSystem(); });

    if (QScreen* screen = QGuiApplication::primaryScreen())
        mainForm->move(screen->availableGeometry().center() - mainForm->rect().center());
    mainForm->show();
    const int rc = QApplication::exec();
    // A quit that did not come through the window still runs the shutdown sequence.
    mainForm->FormClose();
    delete mainForm;
    return rc;
}

}  // namespace

int main(int argc, char** argv)
{
    PrepareStandardStreams();
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8("Blinkora: světelné efekty na LED diodách."));
    const QCommandLineOption help = parser.addHelpOption();
    const Options o;
    parser.addOptions({o.headless, o.send, o.start, o.stop, o.open});
    parser.addPositionalArgument(QString::fromUtf8("SOUBOR"), QString::fromUtf8("Soubor schématu (.cl, .kl, .ml, .crl), který se otevře."),
                                 QString::fromUtf8("[SOUBOR]"));
    if (!parser.parse(arguments)) {
        print(stderr, "blinkora: " + parser.errorText() + "\n" + QString::fromUtf8("Nápověda: blinkora --help\n"));
        return 2;
    }
    if (parser.isSet(help)) {
        QCoreApplication app(argc, argv);
        print(stdout, parser.helpText());
        return 0;
    }
    const QString file = parser.positionalArguments().value(0);
    if (parser.isSet(o.send) || parser.isSet(o.start) || parser.isSet(o.stop) || parser.isSet(o.open)) {
        QCoreApplication app(argc, argv);
        return callInstance(parser, o);
    }
    if (parser.isSet(o.headless)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName("blinkora");
        if (handedOver(file)) return 0;
        return RunHeadless(file);
    }
    return runWindow(argc, argv, file);
}
