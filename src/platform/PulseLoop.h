#pragma once
// PulseAudio's main loop on the program's own: the sound server's sockets and timers are
// Qt socket notifiers and timers of the main thread, so a fragment of sound is read where
// it is used, with no thread of PulseAudio's own and no hand-over. Where the program waits
// for the server (a connection, a stream to be ready, a list of devices), Iterate() serves
// PulseAudio's events alone, nothing else of the program's loop.
#include <pulse/mainloop-api.h>

namespace blinkora {

class PulseLoop {
public:
    PulseLoop();
    ~PulseLoop();
    PulseLoop(const PulseLoop&) = delete;
    PulseLoop& operator=(const PulseLoop&) = delete;

    pa_mainloop_api* Api() { return &api_; }
    // Waits up to ms for PulseAudio's sockets and timers and runs what is due of them.
    void Iterate(int ms);
    // Whether Iterate() is running now (a callback then must not run the program's own work).
    bool Iterating() const { return iterating_ > 0; }

private:
    pa_mainloop_api api_;
    int iterating_ = 0;
};

}  // namespace blinkora
