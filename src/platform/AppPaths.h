#pragma once
#include <QString>

namespace blinkora {

// The program folder: where the executable lies (from /proc/self/exe, never the
// current directory), holding Plugins/, Schemes/, Icons/, Help.hlp.32 and Settings.ini.
// Returned with a trailing separator.
QString ProgramDir();
// Full path of the program to start: the running executable, or for the window's one
// the blinkora that starts it.
QString ProgramFile();

// Where each file of the program lives, decided here alone (the program folder today).
QString SettingsFile();   // Settings.ini
QString ServersFile();    // Servers.ini
QString SchemesFolder();  // Schemes/, with a trailing separator
QString IconsFolder();    // Icons/, with a trailing separator
QString HelpFile();       // Help.hlp.32
// The folder searched for plug-ins: the program folder with its separator, then
// "/Plugins/". The doubled separator is part of every stored plug-in path.
QString PluginFolder(const QString& programDir);
QString PluginFolder();
// The file called name that the plug-in library at libraryPath keeps (its settings): the
// host's answer to a plug-in that asks (BlinkoraPluginFile in plugin.h).
QString PluginFile(const QString& libraryPath, const QString& name);

// Lets a test run the program's windows against a program folder of its own.
void SetProgramDirForTesting(const QString& dir);

}  // namespace blinkora
