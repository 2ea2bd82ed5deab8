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
    // A crash while it was being loaded: it is left out at the next start alone.
    bool inLoad() const { return call == "Init" || call == "GetName" || call == "SetLEDNeverWaits"; }
};
std::optional<PluginCrash> ReadPluginCrash(const QString& recordPath);
void ForgetPluginCrash(const QString& recordPath);

// The record's place: beside Settings.ini.
QString PluginCrashFile();

}  // namespace blinkora
