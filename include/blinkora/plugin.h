/*
 * Blinkora output plug-in contract.
 *
 * A plug-in is an ELF shared library whose file name contains ".xdll" (any letter
 * case), placed in the Plugins folder beside the blinkora executable or in any folder
 * below it. It exports these four functions with C linkage. A library that lacks one of
 * them is not loaded.
 *
 * Threads: Init and GetName are called on the program's main thread while it starts;
 * SetLED on a thread of the host's own, which the program never waits for;
 * SetLEDSettings on the main thread, which runs the program's windows (a plug-in may open
 * a Qt dialog there). Never two calls at once: SetLEDSettings comes only when every state
 * sent before the click has been handed over, and no SetLED comes while it runs. State
 * kept between the calls needs no lock of the plug-in's own, unless a thread of its own
 * uses it too.
 *
 * There is no shutdown call: unloading the library (dlclose) is the plug-in's only
 * notice that the program ends, so release hardware in a destructor function
 * (__attribute__((destructor))) if it needs releasing.
 *
 * The host offers one function of its own, BlinkoraPluginFile below: look it up in the
 * module handle Init receives (dlsym(hostModule, "BlinkoraPluginFile")); a host without
 * it gives a null pointer, and the plug-in keeps its files beside itself.
 */
#ifndef BLINKORA_PLUGIN_H
#define BLINKORA_PLUGIN_H

#ifdef __cplusplus
extern "C" {
#endif

#include <stddef.h>

#if defined(__GNUC__)
#define BLINKORA_EXPORT __attribute__((visibility("default")))
#else
#define BLINKORA_EXPORT
#endif

/* Offered by the host: where the plug-in keeps a file of its own called name (its
 * settings, say). anchor is any address inside the plug-in's library (one of its
 * functions). Writes the full path, NUL-terminated, into path (size bytes) and returns
 * its length without the NUL, or 0 when the host cannot tell; a path of size or more
 * bytes is cut. Ask each time: where the files go is the user's to change. Today's
 * host answers beside the plug-in, but for a plug-in shipped with an installed program
 * (whose folder the user cannot write): $XDG_CONFIG_HOME/blinkora/Plugins/name. */
typedef size_t (*BlinkoraPluginFileFn)(const void* anchor, const char* name, char* path, size_t size);

/* Called once, right after the library is loaded and before GetName. hostModule is
 * the host executable's own module handle (what dlopen(NULL, ...) returns). */
BLINKORA_EXPORT void Init(void* hostModule);

/* Called once, right after Init. Returns the display name shown in the plug-in menu:
 * NUL-terminated text in the system encoding (UTF-8). The host copies it at once and
 * never writes or frees it; a null pointer gives an empty name. */
BLINKORA_EXPORT const char* GetName(void);

/* Called for every LED state while this plug-in is the current one, in the order sent,
 * on the host's output thread (no Qt event loop runs there). format holds one
 * character per LED, first LED first: '1' lit, '0' dark, and nothing else. The program's
 * own states have more characters (a level '2' … '9', a palette letter 'A' … 'Z' or
 * 'a' … 'z'): each lit one arrives as '1', and every other character (whatever the user
 * typed outside them, "é" included) as '0', so that a port, a GPIO line or a keyboard LED
 * lights for "R" or "5" exactly as for "1"; a state of '0' and '1' alone arrives as it was
 * sent. It is never null (an empty state is an empty text). The text belongs to the host:
 * copy what you keep.
 * The program does not wait for it; but while it runs the next states wait, and a
 * plug-in that falls more than a second behind gets the newest state in place of the
 * ones it has not taken. At the end the program waits at most two seconds for the last
 * state (the off state) to be taken; a call that has not returned by then keeps the
 * library loaded and the program ends without unloading it. */
BLINKORA_EXPORT void SetLED(const char* format);

/* Called when the user clicks "Nastavit" beside "Plugin:" while this plug-in is the
 * current one: open the plug-in's own settings. */
BLINKORA_EXPORT void SetLEDSettings(void);

/* Optional: export it to get the colour of every LED, for RGB strips. The host then calls
 * it right after SetLED of every state, on the same thread: rgb holds count × 3 bytes, R,
 * G and B of LED 1 first, count being the state's length or the LED count of the settings,
 * whichever is more (LEDs past the state's end are dark); a lit LED has its colour (from
 * the program's colour list for '1', at its level for '2' … '9', from the palette for a
 * letter; a '1' with no colour of the list and none before it white, never black), a dark
 * one 0 0 0, with the brightness and gamma of the settings applied. The bytes belong to the host: copy what you keep. A plug-in without
 * it is called exactly as one with the four functions above. */
BLINKORA_EXPORT void SetLEDColors(const unsigned char* rgb, int count);

/* The host offers a plug-in without Qt the program's language ("cs" or "en"), to speak
 * it in its name and messages: look it up in the module Init gets,
 *   const char* (*language)(void) = (const char* (*)(void))dlsym(hostModule, "BlinkoraLanguage");
 * (null in a host that does not offer it: then speak Czech). */

/* Optional: nothing runs any more (a mode was stopped, and the user asked for the strip to
 * be let go then): the last state need not be kept alive. A network output stops repeating
 * it, so that its receiver goes back to its own content after its own timeout. Called on
 * the thread of SetLED, after the last state; the next SetLED takes the strip again. */
BLINKORA_EXPORT void SetLEDRelease(void);

/* Optional: return nonzero when SetLED, SetLEDColors and SetLEDRelease always return at
 * once: no blocking input or output (write a socket without waiting: MSG_DONTWAIT), no
 * name lookup, no lock that another thread holds for longer than a moment. Asked once,
 * right after GetName. The host then makes these calls on the thread that sends the state
 * whenever no earlier call of the plug-in is still queued or running, which spares a
 * thread switch a state; otherwise on its output thread as above. They still come one at
 * a time, in the order sent, never while SetLEDSettings runs, but then on either thread.
 * A plug-in whose calls can wait must return 0 or not export it: a call that waits on
 * the sending thread holds up the program. */
BLINKORA_EXPORT int SetLEDNeverWaits(void);
/* Optional, the three together: the plug-in's settings as data, so that a host without a
 * window (a headless run, the bus, the command line, the web page) can read and change
 * them without the dialog of SetLEDSettings. Called on the main thread, like
 * SetLEDSettings, and never beside another call into the plug-in. The texts returned
 * belong to the plug-in and stay valid until its next call.
 *
 * GetLEDSettingsText: every setting as it is now, one "key=value" line each, '\n' ending
 * each line.
 *
 * GetLEDSettingsInfo: one line for each key, '\n' ending each, five fields between tabs:
 *   key  kind  default  range  meaning
 * kind is "text", "integer", "boolean" (0 or 1) or "choice"; range is "min..max" for an
 * integer, the choices between '|' for a choice, and empty otherwise; meaning is a short
 * text for people, in the program's language.
 *
 * SetLEDSettingsText: "key=value" lines of the keys to change (the others keep theirs).
 * Every line is checked first: when one names no key or holds a value the key does not
 * take, nothing changes and the reason is returned, for the user. Otherwise the settings
 * are kept where the plug-in keeps them (its file) and put in force, and NULL is returned.
 * The plug-ins of Blinkora keep them in their .ini file, which the dialog also writes. */
BLINKORA_EXPORT const char* GetLEDSettingsText(void);
BLINKORA_EXPORT const char* GetLEDSettingsInfo(void);
BLINKORA_EXPORT const char* SetLEDSettingsText(const char* text);

#ifdef __cplusplus
}
#endif

#endif /* BLINKORA_PLUGIN_H */
