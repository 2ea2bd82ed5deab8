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

// Lets a test run the program's windows against a program folder of its own.
void SetProgramDirForTesting(const QString& dir);

}  // namespace blinkora
