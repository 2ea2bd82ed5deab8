#include "Headless.h"

#include <QCoreApplication>
#include <cstdio>

#include "app/Program.h"
#include "platform/Errors.h"
#include "platform/ServiceNotify.h"
#include "platform/SignalQuit.h"

namespace blinkora {

int RunHeadless(const QString& file)
{
    // A signal from the first moment on ends the run once its event loop runs.
    InstallQuitSignals([] { QCoreApplication::quit(); });
    Program program;
    // The window's start sequence, less the window: an error ends it at its step.
    try {
        program.Start(file);
    } catch (...) {
        ReportError(CurrentExceptionText());
    }
    program.Open();
    // Up: systemd may start what waits for it.
    NotifyService("READY=1");
    HearQuitSignals();
    QCoreApplication::exec();
    NotifyService("STOPPING=1");
    const Engine::Ending end = program.End();
    for (const QString& error : end.errors) std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    const int rc = end.saved ? 0 : 1;
    if (end.pluginStuck) EndNow(rc);
    return rc;
}

}  // namespace blinkora
