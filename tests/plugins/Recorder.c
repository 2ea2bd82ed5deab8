/* A recording output plug-in for the tests: appends every call it receives to the file
 * named by RECORDER_LOG, one line per call: "<file name> <call> [argument]". Copies of
 * it under different file names record under their own names.
 * It misbehaves on request, as plug-ins in the wild do:
 *   RECORDER_DELAY_MS=n   every SetLED takes n milliseconds
 *   RECORDER_SLOW=file    only the copy of that file name is delayed so
 *   RECORDER_STDOUT=1     every call also prints a line on standard output
 *   RECORDER_NO_NAME=1    GetName returns a null pointer
 * and with RECORDER_TIMES=1 every line begins with the monotonic clock in nanoseconds.
 * With RECORDER_NEVER_WAITS=1 (or =file, that copy alone) it says that its state calls
 * never wait (SetLEDNeverWaits),
 * and with RECORDER_THREADS=1 each SetLED line ends in "@main" or "@other": the thread the
 * call came on.
 * A call that comes while another is still running records "Overlap" first: the host
 * must never make two calls into one plug-in at once.
 * Built with RECORDER_COLOURS it also exports SetLEDColors and records the colours it
 * gets, "SetLEDColors RRGGBB RRGGBB …", one per LED. */
#define _GNU_SOURCE
#include <blinkora/plugin.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static char fileName[256];
static char name[300];
static int depth;  /* calls running now */

static void record(const char* call, const char* arg);

static void enter(void)
{
    if (__atomic_fetch_add(&depth, 1, __ATOMIC_SEQ_CST) > 0) record("Overlap", NULL);
}

static void leave(void) { __atomic_fetch_sub(&depth, 1, __ATOMIC_SEQ_CST); }

static void record(const char* call, const char* arg)
{
    if (!fileName[0]) {
        Dl_info info;
        const char* path = dladdr((void*)&record, &info) && info.dli_fname ? info.dli_fname : "?";
        const char* slash = strrchr(path, '/');
        snprintf(fileName, sizeof fileName, "%s", slash ? slash + 1 : path);
    }
    const char* log = getenv("RECORDER_LOG");
    if (!log) return;
    int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char line[4096];
    char stamp[32] = "";
    if (getenv("RECORDER_TIMES")) {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        snprintf(stamp, sizeof stamp, "%lld ", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
    }
    const size_t size = strlen(stamp) + strlen(fileName) + strlen(call) + (arg ? strlen(arg) : 0) + 4;
    char* whole = size > sizeof line ? malloc(size) : line;
    int n = whole ? snprintf(whole, size > sizeof line ? size : sizeof line, "%s%s %s%s%s\n", stamp, fileName, call,
                             arg ? " " : "", arg ? arg : "")
                  : 0;
    if (n > 0) write(fd, whole, (size_t)n);
    close(fd);
    if (whole && whole != line) free(whole);
    if (getenv("RECORDER_STDOUT")) {
        printf("%s", line);
        fflush(stdout);
    }
}

void Init(void* hostModule) { record("Init", hostModule ? "host" : "null"); }

const char* GetName(void)
{
    record("GetName", NULL);
    snprintf(name, sizeof name, "Záznam %s", fileName);
    return getenv("RECORDER_NO_NAME") ? NULL : name;
}

void SetLED(const char* format)
{
    enter();
    const char* delay = getenv("RECORDER_DELAY_MS");
    const char* slow = getenv("RECORDER_SLOW");
    if (delay && (!slow || strcmp(slow, fileName) == 0)) {
        const long ms = atol(delay);
        struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
        while (nanosleep(&t, &t) != 0) {
        }
    }
    if (getenv("RECORDER_THREADS")) {
        const size_t size = strlen(format) + 8;
        char* marked = malloc(size);
        if (marked) {
            snprintf(marked, size, "%s%s", format, gettid() == getpid() ? "@main" : "@other");
            record("SetLED", marked);
            free(marked);
        }
    } else {
        record("SetLED", format);
    }
    leave();
}

int SetLEDNeverWaits(void)
{
    const char* which = getenv("RECORDER_NEVER_WAITS");
    return which && (strcmp(which, "1") == 0 || strcmp(which, fileName) == 0);
}

#ifdef RECORDER_COLOURS
/* Told that nothing runs any more (the strip is let go of). */
void SetLEDRelease(void) { record("SetLEDRelease", NULL); }

void SetLEDColors(const unsigned char* rgb, int count)
{
    enter();
    char* hex = malloc((size_t)count * 7 + 1);
    if (hex) {
        char* at = hex;
        *at = '\0';
        for (int i = 0; i < count; ++i)
            at += sprintf(at, "%s%02x%02x%02x", i ? " " : "", rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
        record("SetLEDColors", hex);
        free(hex);
    }
    leave();
}
#endif

void SetLEDSettings(void)
{
    enter();
    record("SetLEDSettings", NULL);
    leave();
}
