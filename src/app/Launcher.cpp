// blinkora: starts the window (blinkora-window), or blinkora-headless for the run without
// the window and for every option. The headless one needs Qt Core alone and is running in
// a third of the time the libraries of the window take to load, so the choice is made
// here, before any of them is.
#include "app/Route.h"

int main(int argc, char** argv)
{
    return blinkora::ExecBeside(blinkora::WantsHeadless(argc, argv) ? "blinkora-headless" : "blinkora-window", argv);
}
