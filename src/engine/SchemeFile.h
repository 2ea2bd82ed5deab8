#pragma once
// Scheme files: one list row or condition line per text line, CR LF after every line when
// written; CR, LF or CR LF when read.
#include <QString>
#include <QStringList>

namespace blinkora {

// The lines of the file; AppError "Cannot open file …" when it cannot be read.
QStringList ReadSchemeFile(const QString& path);
// Writes rows to path, replacing a file that is there only once the new one is complete;
// AppError "Cannot create file …" when it cannot be written.
void WriteSchemeFile(const QString& path, const QStringList& rows);

// The typed name of a scheme decides a path: it must name a file inside the Schemes
// folder, so a name with a path separator, or "." or "..", is refused (AppError).
void CheckSchemeName(const QString& name);

// The lists a command-line argument loads, by the texts it contains (lower-cased):
// ".ml" music, ".kl" keyboard, ".crl" CPU/RAM, ".cl" the sequence, in that order.
struct SchemeTargets {
    bool music = false, keyboard = false, cpuRam = false, sequence = false;
};
SchemeTargets SchemeTargetsOf(const QString& argument);

}  // namespace blinkora
