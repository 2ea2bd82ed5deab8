/* A plug-in that notes the time of every SetLED call, for measuring step periods. */
#include <blinkora/plugin.h>

#include <time.h>

#define CAPACITY 100000
static long long times[CAPACITY];
static char firsts[CAPACITY]; /* each state's first LED */
static int count;

void Init(void* hostModule) { (void)hostModule; }
const char* GetName(void) { return "Měření času"; }

void SetLED(const char* format)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    if (count < CAPACITY) {
        firsts[count] = format ? format[0] : 0;
        times[count++] = (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
    }
}

void SetLEDSettings(void) {}

/* For the benchmark: the first LED of each state received. */
BLINKORA_EXPORT int TimingFirsts(const char** out)
{
    *out = firsts;
    return count;
}

/* For the benchmark: the receive times in nanoseconds. */
BLINKORA_EXPORT int TimingResults(const long long** out)
{
    *out = times;
    return count;
}
