/* A plug-in that does nothing, for measuring the host's own cost per LED state. */
#include <blinkora/plugin.h>

void Init(void* hostModule) { (void)hostModule; }
const char* GetName(void) { return "Null"; }
void SetLED(const char* format) { (void)format; }
void SetLEDSettings(void) {}
