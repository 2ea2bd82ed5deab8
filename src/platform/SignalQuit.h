#pragma once
// SIGTERM, SIGINT (a terminal's Ctrl+C) and SIGHUP become a normal close of the main
// window, so the shutdown sequence runs: the signal handler only writes to a pipe, which
// the main event loop reads. A signal that comes before that loop runs (while the start
// shows a box, which runs a loop of its own, or before any loop) waits in the pipe and is
// acted on as the main loop begins: a quit asked of a loop not yet running would be lost.
#include <functional>

namespace blinkora {

void InstallQuitSignals(std::function<void()> onQuit);
// Called right before the main event loop: from then on each signal calls onQuit.
void HearQuitSignals();

}  // namespace blinkora

namespace blinkora {

// Plug-ins may print to standard output on every LED state. A program started by a
// desktop can have a standard stream closed, or a pipe that nobody reads any more: a
// closed stream 0, 1 or 2 is opened on /dev/null, so no file the program opens later
// takes its number (and a plug-in's text its place), and a write to a pipe without a
// reader fails with EPIPE instead of ending the program. Call before anything opens a file.
void PrepareStandardStreams();

// Ends the program at once with code, the standard streams flushed: no destructor runs,
// not even a plug-in library's, which might wait for a call of its own that never ends.
[[noreturn]] void EndNow(int code);

}  // namespace blinkora
