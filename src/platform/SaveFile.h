#pragma once
// How every file of the program is saved: through QSaveFile, which writes a new file
// beside the old one and replaces it only when complete, opened unbuffered. Buffered,
// Qt's save file reports a commit as done even when the last flush of its buffer failed
// (a full disk): the old file is then replaced by an empty or cut one. Unbuffered, a
// write that fails says so at once, and the old file stays.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

namespace blinkora {

inline constexpr QIODevice::OpenMode kSaveFileMode = QIODevice::WriteOnly | QIODevice::Unbuffered;

// Writes bytes to path as above (write, when given, does the writing and returns what it
// wrote); empty when saved, else the reason. A file that nobody may write (no write bit)
// is left alone whoever runs the program, root too, and a file that is replaced keeps
// its mode. A file that holds a secret (OwnerOnly) is readable by its owner alone from
// its first byte on: a new one is made 0600, and one replaced keeps its owner's bits only.
using SaveWriter = std::function<qint64(QIODevice& file, const QByteArray& bytes)>;
enum class FileAccess { AsItWas, OwnerOnly };
QString SaveWholeFile(const QString& path, const QByteArray& bytes, const SaveWriter& write = {},
                      FileAccess access = FileAccess::AsItWas);

}  // namespace blinkora
