/* Console output plug-in: prints every LED state it receives on standard output, with
 * the time of day, so the output path can be watched without any LED hardware. */
#include <blinkora/plugin.h>

#include <stdio.h>
#include <sys/time.h>
#include <time.h>

void Init(void* hostModule) { (void)hostModule; }

const char* GetName(void) { return "Konzole (standardní výstup)"; }

void SetLED(const char* format)
{
    struct timeval tv;
    struct tm local;
    gettimeofday(&tv, NULL);
    localtime_r(&tv.tv_sec, &local);
    printf("%02d:%02d:%02d.%03ld %s\n", local.tm_hour, local.tm_min, local.tm_sec, (long)(tv.tv_usec / 1000), format);
    fflush(stdout);
}

void SetLEDSettings(void)
{
    printf("Konzole: tento plugin nemá žádná nastavení, vypisuje každý stav LED diod sem.\n");
    fflush(stdout);
}
