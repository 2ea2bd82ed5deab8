/* A plug-in that does nothing, for measuring the host's own cost per LED state; built
 * with NULL_COLOURS it also takes the colours of every LED (SetLEDColors) and does
 * nothing with them either. */
#include <blinkora/plugin.h>

void Init(void* hostModule) { (void)hostModule; }
const char* GetName(void) { return "Null"; }
void SetLED(const char* format) { (void)format; }
void SetLEDSettings(void) {}
#ifdef NULL_COLOURS
void SetLEDColors(const unsigned char* rgb, int count)
{
    (void)rgb;
    (void)count;
}
#endif
