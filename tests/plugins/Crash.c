/* A plug-in that crashes the program in the call that CRASH_IN names (Init or SetLED),
 * as a faulty plug-in does: a write through a null pointer. */
#include <blinkora/plugin.h>
#include <stdlib.h>
#include <string.h>

static void crashIn(const char* call)
{
    const char* at = getenv("CRASH_IN");
    if (at && strcmp(at, call) == 0) {
        volatile int* nowhere = 0;
        *nowhere = 1;
    }
}

void Init(void* hostModule)
{
    (void)hostModule;
    crashIn("Init");
}
const char* GetName(void) { return "Crash"; }
void SetLED(const char* format)
{
    (void)format;
    crashIn("SetLED");
}
void SetLEDSettings(void) {}
