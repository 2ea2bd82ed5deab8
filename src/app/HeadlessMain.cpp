// blinkora-headless: the program without its window, with Qt Core alone (what
// blinkora --headless runs), the calls to a running instance, the help, and a start
// where there is no display (it hands over to the running instance, or says why not).
#include <QCoreApplication>
#include <cstdio>

#include "app/Headless.h"
#include "app/Options.h"
#include "platform/Display.h"
#include "platform/InstanceLock.h"
#include "platform/Language.h"
#include "platform/SignalQuit.h"

using namespace blinkora;

int main(int argc, char** argv)
{
    PrepareStandardStreams();
    QCoreApplication app(argc, argv);
    // Without a window the program needs none of Qt's plug-ins: none is looked for.
    QCoreApplication::setLibraryPaths({});
    QCoreApplication::setApplicationName("blinkora");
    // The program's texts and Qt's own (a file that cannot be opened, the command line's)
    // in the user's language, as in the window.
    InstallLanguage(app);
    Options options;
    if (const int rc = options.Parse(QCoreApplication::arguments()); rc >= 0) return rc;
    if (options.CallsInstance()) return options.CallInstance();
    InstanceLock lock;
    if (!lock.Take()) return HandOver(options.file);
    if (!options.Headless()) {
        // Started for the window where there is no display to open it on.
        QString why = DisplayProblem();
        if (why.isEmpty()) why = QCoreApplication::translate("HeadlessMain", "okno otevírá blinkora, blinkora-headless běží jen s --headless");
        std::fprintf(stderr, "blinkora: %s\n", why.toLocal8Bit().constData());
        return 1;
    }
    return RunHeadless(options.file);
}
