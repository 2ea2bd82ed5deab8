#pragma once
// The engine behind a program's owner, for the tests and benchmarks that look inside: the
// owner hands no front or adapter anything but the command layer, and names this alone as
// its friend.
#include "app/Program.h"

namespace blinkora {
struct EngineForTests {
    static Engine& of(Program& program) { return program.engine(); }
};
}  // namespace blinkora
