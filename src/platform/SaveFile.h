#pragma once
// How every file of the program is saved: through QSaveFile, which writes a new file
// beside the old one and replaces it only when complete, opened unbuffered. Buffered,
// Qt's save file reports a commit as done even when the last flush of its buffer failed
// (a full disk): the old file is then replaced by an empty or cut one. Unbuffered, a
// write that fails says so at once, and the old file stays.
#include <QIODevice>

namespace blinkora {

inline constexpr QIODevice::OpenMode kSaveFileMode = QIODevice::WriteOnly | QIODevice::Unbuffered;

}  // namespace blinkora
