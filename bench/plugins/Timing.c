/* A plug-in that notes the time of every SetLED call, for measuring step periods. */
#include <blinkora/plugin.h>

#include <time.h>

#define CAPACITY 100000
static long long times[CAPACITY];
static int count;

void Init(void* hostModule) { (void)hostModule; }
const char* GetName(void) { return "Měření času"; }

void SetLED(const char* format)
{
    (void)format;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    if (count < CAPACITY) times[count++] = (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

void SetLEDSettings(void) {}

/* For the benchmark: the receive times in nanoseconds. */
BLINKORA_EXPORT int TimingResults(const long long** out)
{
    *out = times;
    return count;
}
