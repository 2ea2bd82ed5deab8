#pragma once
// The program without its window: the engine's start sequence, the bus, and the shutdown
// on SIGTERM, SIGINT or SIGHUP. What the window would show in a box goes to standard
// error, one line each.
#include <QString>

namespace blinkora {

// Runs until a signal ends it; the exit code: 1 when the settings could not be saved.
int RunHeadless(const QString& file);

}  // namespace blinkora
