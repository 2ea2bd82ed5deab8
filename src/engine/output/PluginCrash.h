#pragma once
// What the program knows when a plug-in crashes it: which plug-in was in which call on
// the crashing thread. A handler of the fatal signals says so on standard error (so in the
// journal) and keeps it in a small file beside the settings, with nothing but calls that
// are safe in a signal handler; the next start reads it, starts without that plug-in and
// says so.
#include <QString>
#include <optional>
#include <string>

namespace blinkora {

class TTestPlugIn;

// Marks the plug-in call that runs on this thread while it lives.
class PluginCallScope {
public:
    PluginCallScope(const std::string& file, const char* call);
    ~PluginCallScope();
    PluginCallScope(const PluginCallScope&) = delete;
    PluginCallScope& operator=(const PluginCallScope&) = delete;

private:
    const char* file_;
    const char* call_;
};

// Installs the handler (once; later calls change only the record's path).
void InstallPluginCrashHandler(const QString& recordPath);

struct PluginCrash {
    std::string file;  // the plug-in's library
    std::string call;  // Init, GetName, SetLEDNeverWaits, SetLED, SetLEDColors or SetLEDSettings
    // For a crash while loading: the library's size and time of change when it was first
    // left out ("" until then); it is left out until they change.
    std::string identity;
    // A crash while it was being loaded: it is left out until its file changes.
    bool inLoad() const { return call == "Init" || call == "GetName" || call == "SetLEDNeverWaits"; }
};
std::optional<PluginCrash> ReadPluginCrash(const QString& recordPath);
void ForgetPluginCrash(const QString& recordPath);
// The record again, with the identity of the library as it is now.
void KeepPluginCrash(const QString& recordPath, PluginCrash crash);
// The library's size and time of change, as a record keeps them ("" when it is not there).
std::string LibraryIdentity(const std::string& file);

// The record's place: beside Settings.ini.
QString PluginCrashFile();

}  // namespace blinkora
