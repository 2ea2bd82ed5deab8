#include "Headless.h"

#include <QCoreApplication>
#include <cstdio>

#include "bus/BusService.h"
#include "engine/Engine.h"
#include "platform/AppPaths.h"
#include "platform/Errors.h"
#include "platform/ServiceNotify.h"
#include "platform/SignalQuit.h"
#include "web/WebServer.h"

namespace blinkora {

int RunHeadless(const QString& file)
{
    // A signal from the first moment on ends the run once its event loop runs.
    InstallQuitSignals([] { QCoreApplication::quit(); });
    Engine engine;
    BusService bus(engine);
    bus.Register();
    // The window's start sequence, less the window: an error ends it at its step.
    try {
        engine.StartUp(file);
    } catch (...) {
        ReportError(CurrentExceptionText());
    }
    WebServer web(engine);
    web.Apply();
    // Up: systemd may start what waits for it.
    NotifyService("READY=1");
    QCoreApplication::exec();
    NotifyService("STOPPING=1");
    const Engine::Ending end = engine.Shutdown(SettingsFile());
    for (const QString& error : end.errors) std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    const int rc = end.saved ? 0 : 1;
    if (end.pluginStuck) EndNow(rc);
    return rc;
}

}  // namespace blinkora
