#pragma once
// The output plug-in host: finds the *.xdll libraries below the Plugins folder, loads
// them once at start, hands every LED state to the current one and releases them all
// at close. See include/blinkora/plugin.h for what a plug-in provides.
#include <memory>
#include <string>
#include <vector>

namespace blinkora {

using InitFn = void (*)(void*);
using GetNameFn = const char* (*)();
using SetLEDFn = void (*)(const char*);
using SetLEDSettingsFn = void (*)();

// One loaded plug-in; filled at load and never changed afterwards.
class TTestPlugIn {
public:
    std::string Name;
    void* Handle = nullptr;
    SetLEDFn SetLEDProc = nullptr;
    SetLEDSettingsFn SetLEDSettingsProc = nullptr;
    std::string FileName;
};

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

class PluginHost {
public:
    PluginHost() = default;
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;
    ~PluginHost();

    // Loads every plug-in below pluginFolder (ending in '/'). A file that does not load
    // or lacks one of the four exports is left out, with a line on standard error.
    void LoadPlugins(const std::string& pluginFolder);
    // Releases every library, in list order; the list is empty afterwards.
    void UnloadPlugins();

    // Makes current the plug-in whose FileName equals name, ASCII letter case ignored;
    // without a match (or with an empty name) the first plug-in stays current.
    void ChooseByFileName(const std::string& name);

    std::vector<std::unique_ptr<TTestPlugIn>> PluginList;
    int PluginIndex = 0;

    // The current plug-in, or nullptr when PluginIndex names no entry (no plug-in found,
    // or after UnloadPlugins): then formats are stored, drawn and shown, but reach no
    // library.
    TTestPlugIn* Current() const
    {
        return PluginIndex >= 0 && std::size_t(PluginIndex) < PluginList.size() ? PluginList[std::size_t(PluginIndex)].get()
                                                                               : nullptr;
    }
    void SetLED(const char* format) const
    {
        if (auto* p = Current()) p->SetLEDProc(format);
    }
    void SetLEDSettings() const
    {
        if (auto* p = Current()) p->SetLEDSettingsProc();
    }
};

}  // namespace blinkora
