#pragma once
// Secrets: made from the system's random source, compared in constant time.
#include <QByteArray>
#include <QString>

namespace blinkora {

// bytes random bytes from the kernel (getrandom), as lower-case hex: twice as many
// characters. Throws AppError when the kernel gives none.
QString RandomHex(int bytes);
// Whether a and b are the same, in a time that depends on their lengths only.
bool SameSecret(QByteArrayView a, QByteArrayView b);

}  // namespace blinkora
