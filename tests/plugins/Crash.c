/* A plug-in that crashes the program in the call that CRASH_IN names (Init,
 * SetLEDNeverWaits or SetLED), as a faulty plug-in does: a write through a null pointer.
 * With CRASH_NEVER_WAITS=1 it says that its state calls never wait, so that SetLED comes
 * on the sending thread. */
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
int SetLEDNeverWaits(void)
{
    crashIn("SetLEDNeverWaits");
    return getenv("CRASH_NEVER_WAITS") != NULL;
}
