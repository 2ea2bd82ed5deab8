#pragma once
#include <QString>
#include <QStringList>

namespace blinkora {

// The program folder: where the executable lies (from /proc/self/exe, never the
// current directory), holding Plugins/, Schemes/, Icons/ and Help.hlp.32. Returned with
// a trailing separator.
QString ProgramDir();
// Full path of the program to start: the running executable, or for the window's one
// the blinkora that starts it.
QString ProgramFile();

// Where the user's own files go. A program folder that the user can write (a build
// folder, a copy in the home, a portable folder on a USB stick) keeps them beside the
// program, as it always has. An installed one — a folder the user cannot write, or one
// below /usr, which belongs to the package manager even when root runs the program —
// keeps them in the user's XDG folders: Settings.ini in $XDG_CONFIG_HOME/blinkora/, the
// user's schemes and plug-ins in $XDG_DATA_HOME/blinkora/, beside the read-only ones of
// the program folder. Decided once for a program folder, at the first question.
enum class Layout { Portable, Installed };
Layout ProgramLayout();
// The rule itself, for a given folder.
Layout LayoutOf(const QString& programDir);

// Where each file of the program lives, decided here alone.
QString SettingsFile();   // Settings.ini
QString ServersFile();    // Servers.ini: the user's, else the program folder's
QString SchemesFolder();  // where the user's schemes are saved, with a trailing separator
// The folders whose schemes are listed, the user's first (a file of the user's hides a
// shipped one of the same name).
QStringList SchemeFolders();
QString IconsFolder();    // Icons/, with a trailing separator
QString HelpFile();       // Help.hlp.32
// The folder searched for plug-ins below a folder: the folder with its separator, then
// "/Plugins/". The doubled separator is part of every stored plug-in path.
QString PluginFolder(const QString& baseDir);
// Every folder searched for plug-ins: the program folder's, and when installed the
// user's own after it.
QStringList PluginFolders();
// The file called name that the plug-in library at libraryPath keeps (its settings): the
// host's answer to a plug-in that asks (BlinkoraPluginFile in plugin.h). Beside the
// plug-in, but for a plug-in of an installed program folder, whose files go to
// $XDG_CONFIG_HOME/blinkora/Plugins/ (made when asked).
QString PluginFile(const QString& libraryPath, const QString& name);

// Lets a test run the program against a program folder of its own, laid out as given.
void SetProgramDirForTesting(const QString& dir, Layout layout = Layout::Portable);

}  // namespace blinkora
