/* A plug-in for long runs: appends "<monotonic ns> <format>" for every SetLED to the
 * file named by SOAK_LOG, through one buffered stream (no file opened per call), and
 * writes the rest out when the host releases it. */
#include <blinkora/plugin.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static FILE* out;
static char buffer[1 << 20];

void Init(void* hostModule)
{
    (void)hostModule;
    const char* path = getenv("SOAK_LOG");
    out = path ? fopen(path, "a") : NULL;
    if (out) setvbuf(out, buffer, _IOFBF, sizeof buffer);
}

const char* GetName(void) { return "Dlouhý běh"; }

void SetLED(const char* format)
{
    if (!out) return;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    fprintf(out, "%lld %s\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec, format);
}

void SetLEDSettings(void) {}

__attribute__((destructor)) static void finish(void)
{
    if (out) fclose(out);
    out = NULL;
}
