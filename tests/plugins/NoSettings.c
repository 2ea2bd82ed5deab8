/* A library that lacks SetLEDSettings, so the host must leave it out. */
#include <blinkora/plugin.h>

void Init(void* hostModule) { (void)hostModule; }
const char* GetName(void) { return "Bez nastavení"; }
void SetLED(const char* format) { (void)format; }
