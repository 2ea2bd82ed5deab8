#pragma once
// Scheme files: one list row or condition line per text line, CR LF after every line when
// written; CR, LF or CR LF when read.
#include <QString>
#include <QStringList>

namespace blinkora {

// The largest scheme file that is read: far above any real one (a light show of 100,000
// rows is about 1 MB), so that a file that never ends (a link to /dev/zero) cannot take
// the memory.
inline constexpr qint64 kMaxSchemeFileBytes = 16 * 1024 * 1024;

// The lines of the file; AppError "Cannot open file …" when it cannot be read. Only a
// regular file of at most kMaxSchemeFileBytes is read, and nothing waits: a FIFO, a
// device or a folder is refused with the reason.
QStringList ReadSchemeFile(const QString& path);
// Writes rows to path, replacing a file that is there only once the new one is complete;
// AppError "Cannot create file …" when it cannot be written.
void WriteSchemeFile(const QString& path, const QStringList& rows);

// The typed name of a scheme decides a path: it must name a file inside the Schemes
// folder, so a name with a path separator, or "." or "..", is refused (AppError).
void CheckSchemeName(const QString& name);
// Whether a file name is that of a scheme shipped with the program ("Duha.cl"): one that
// is never written over, whatever layout the program folder has.
bool IsShippedScheme(const QString& fileName);

// A path as messages quote it: a very long one is shortened in the middle.
QString QuotedPath(const QString& path);

}  // namespace blinkora
