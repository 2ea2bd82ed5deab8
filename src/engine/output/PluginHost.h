#pragma once
// The output plug-in host: finds the *.xdll libraries below the Plugins folder, loads
// them once at start, hands every LED state to the current one and releases them all
// at close. See include/blinkora/plugin.h for what a plug-in provides.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace blinkora {

using InitFn = void (*)(void*);
using GetNameFn = const char* (*)();
using SetLEDFn = void (*)(const char*);
using SetLEDSettingsFn = void (*)();
using SetLEDColorsFn = void (*)(const unsigned char* rgb, int count);
using SetLEDReleaseFn = void (*)();
using GetLEDSettingsTextFn = const char* (*)();
using SetLEDSettingsTextFn = const char* (*)(const char*);
using SetLEDNeverWaitsFn = int (*)();

// One loaded plug-in; filled at load and never changed afterwards.
class TTestPlugIn {
public:
    std::string Name;
    void* Handle = nullptr;
    SetLEDFn SetLEDProc = nullptr;
    SetLEDSettingsFn SetLEDSettingsProc = nullptr;
    std::string FileName;
    // The optional export that takes the colour of every LED; null when the plug-in
    // has none, and then it gets the states alone, as every plug-in always has.
    SetLEDColorsFn SetLEDColorsProc = nullptr;
    // The optional export told when nothing runs any more; null when there is none.
    SetLEDReleaseFn SetLEDReleaseProc = nullptr;
    // The optional exports of the settings as text (all three, or none).
    GetLEDSettingsTextFn GetLEDSettingsTextProc = nullptr;
    GetLEDSettingsTextFn GetLEDSettingsInfoProc = nullptr;
    SetLEDSettingsTextFn SetLEDSettingsTextProc = nullptr;
    bool HasSettingsText() const { return GetLEDSettingsTextProc && GetLEDSettingsInfoProc && SetLEDSettingsTextProc; }
    // Whether its state calls return at once (its SetLEDNeverWaits said so at load): they
    // are then made on the sending thread while nothing of it is queued or running.
    bool NeverWaits = false;
};

// The LEDs an output gets, counted from 1, both ends included; 0 to 0: every LED.
struct LedRange {
    int from = 0, to = 0;
    bool whole() const { return from == 0; }
    bool operator==(const LedRange&) const = default;
};
// "151-300" (or "" for every LED), and back; nullopt for a text of no range.
std::optional<LedRange> ParseLedRange(const std::string& text);
std::string LedRangeText(const LedRange& r);

// Appends to found the full path of every file below dir (which ends in '/') whose name
// contains pattern, ASCII letters compared without regard to case. Names starting with
// '.' are skipped. A folder's own matches come first, then each subfolder's, depth
// first. Entries are taken in name order, letter case ignored, so the order is the same
// on every file system; a folder reached twice through links is searched once.
void FindFiles(const std::string& dir, const std::string& pattern, std::vector<std::string>& found);

// Why the file at path cannot be loaded safely (not a regular file, or a library cut
// short), or empty when it can be handed to the loader.
std::string LibraryFileProblem(const std::string& path);

// ASCII upper case, other bytes unchanged.
std::string UpperAscii(std::string s);

// Every plug-in call but the load's is made so that the program never waits for a
// plug-in: SetLED runs on a thread of the host's own, which hands the plug-ins their
// states one at a time, in order, while the program goes on. A plug-in whose state calls
// never wait (SetLEDNeverWaits) gets a state on the thread that sends it when nothing of
// it is queued or running, and so costs no thread switch a state; otherwise, the same. A plug-in that falls more
// than a second behind gets the newest state in place of those not yet handed over, so
// nothing grows without bound. SetLEDSettings runs on the thread that asks (it opens the
// plug-in's window) once the plug-in has taken every state sent before, and no state
// reaches it meanwhile: never two calls into one plug-in at once.
class PluginHost {
public:
    PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;
    ~PluginHost();

    // Loads every plug-in below pluginFolder (ending in '/'). A file that does not load
    // or lacks one of the four exports is left out, with a line on standard error.
    void LoadPlugins(const std::string& pluginFolder);
    // The same below each folder in turn, listed together in that order.
    void LoadPlugins(const std::vector<std::string>& pluginFolders);
    // Releases every library, in list order, once the plug-ins have taken the newest state
    // sent (the states before it are dropped), waiting at most waitMs for that; the list
    // is empty afterwards. False when a plug-in was still inside a call at the end of the
    // wait: its library stays, and the program must end without running the libraries'
    // destructors (_exit), which could wait for that call.
    bool UnloadPlugins(int waitMs = 2000);

    // The index of the plug-in that name finds, or -1: a path (a doubled separator, as
    // stored, or a plain one) or a file name alone ("Network.xdll"), ASCII letter case
    // ignored.
    int FindPlugin(const std::string& name) const;
    // Makes current the plug-in that name finds; without a match (or with an empty name)
    // the first plug-in stays current. False when name finds none.
    bool ChooseByFileName(const std::string& name);

    std::vector<std::unique_ptr<TTestPlugIn>> PluginList;
    int PluginIndex = 0;
    // A library that LoadPlugins leaves out (one that crashed the program while it was
    // being loaded, the run before).
    std::string SkipFile;

    // The current plug-in, or nullptr when PluginIndex names no entry (no plug-in found,
    // or after UnloadPlugins): then states are stored, drawn and shown, but reach no
    // library.
    TTestPlugIn* Current() const
    {
        return PluginIndex >= 0 && std::size_t(PluginIndex) < PluginList.size() ? PluginList[std::size_t(PluginIndex)].get()
                                                                               : nullptr;
    }
    // Hands format to the current plug-in's thread and returns at once; rgb (3 bytes a
    // LED) goes to the plug-in's SetLEDColors right after its SetLED of the same state.
    // Every further output gets the same state, cut to its LED range, on its own thread.
    void SetLED(const char* format, std::vector<unsigned char> rgb = {});
    // Tells the current plug-in (and every further output), after the states handed over
    // before, that nothing runs any more (SetLEDRelease, when it has it).
    void Release();
    // Whether any output takes colours.
    bool WantsColours() const;

    // The LEDs the current plug-in gets (every LED by default).
    LedRange MainRange;
    // Outputs beside the current plug-in: each another plug-in of the list with its LED
    // range, fed by a thread of its own, so that a slow or stuck one holds up no other.
    struct Extra {
        int plugin;
        LedRange range;
    };
    const std::vector<Extra>& Extras() const { return extras_; }
    // Replaces the further outputs (each plug-in at most once, and never the current one:
    // the caller checks); the old ones are let go of after the states handed to them.
    void SetExtras(const std::vector<Extra>& extras);
    // Runs call on this thread once plugin has taken the states handed to it before,
    // while it takes no other (its settings read or changed as text); false, without the
    // call, when it is still busy after waitMs or a settings window waits for it.
    bool CallWhenIdle(const TTestPlugIn* plugin, const std::function<void()>& call, int waitMs = 2000);
    // Calls the current plug-in's SetLEDSettings on this thread as soon as it has taken the
    // states sent before. When it is still busy the call is made later through Post (run
    // on this thread from its event loop), or, without Post, after waiting here.
    void SetLEDSettings();
    // Runs a function on the thread that owns the host, from its event loop.
    std::function<void(std::function<void()>)> Post;

    // Waits up to ms until the plug-ins have taken every state handed over and every
    // settings call asked for is made (on this thread, meanwhile); true when they have.
    // Over every host of the program, for tests that read what a plug-in got.
    bool WaitDelivered(int ms) const;
    static bool WaitAllDelivered(int ms);

private:
    struct Calls;
    void settingsWhenIdle();
    std::shared_ptr<Calls> calls_;
    std::vector<Extra> extras_;
    std::vector<std::shared_ptr<Calls>> extraCalls_;  // by extras_
    std::shared_ptr<Calls> callsOf(const TTestPlugIn* plugin) const;
};

}  // namespace blinkora
