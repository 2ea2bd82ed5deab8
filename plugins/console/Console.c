/* Console output plug-in: prints every LED state it receives on standard output, with
 * the time of day, so the output path can be watched without any LED hardware. It speaks
 * the program's language, as the host tells it. */
#include <blinkora/plugin.h>

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

static int english;
/* Every text of the plug-in, in Czech and in English. */
#define IN_LANGUAGE(cs, en) (english ? (en) : (cs))

void Init(void* hostModule)
{
    const char* (*language)(void) = hostModule ? (const char* (*)(void))dlsym(hostModule, "BlinkoraLanguage") : NULL;
    english = language && strcmp(language(), "en") == 0;
}

const char* GetName(void) { return IN_LANGUAGE("Konzole (standardní výstup)", "Console (standard output)"); }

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
    printf("%s\n", IN_LANGUAGE("Konzole: tento plugin nemá žádná nastavení, vypisuje každý stav LED diod sem.",
                                "Console: this plug-in has no settings; it prints every LED state here."));
    fflush(stdout);
}

/* The settings as data: it has none. */
const char* GetLEDSettingsText(void) { return ""; }
const char* GetLEDSettingsInfo(void) { return ""; }
const char* SetLEDSettingsText(const char* text)
{
    for (; text && *text; ++text)
        if (*text != '\n' && *text != '\r' && *text != ' ' && *text != '\t')
            return IN_LANGUAGE("Konzole nemá žádná nastavení", "The console has no settings");
    return NULL;
}
