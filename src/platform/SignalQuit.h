#pragma once
// SIGTERM and SIGINT (a terminal's Ctrl+C) become a normal close of the main window,
// so the shutdown sequence runs: the signal handler only writes to a pipe that the
// event loop watches.
#include <functional>

namespace blinkora {

void InstallQuitSignals(std::function<void()> onQuit);

}  // namespace blinkora
