#include "Secrets.h"

#include <QCoreApplication>

#include <sys/random.h>

#include <cerrno>

#include "platform/Convert.h"

namespace blinkora {

QString RandomHex(int bytes)
{
    QByteArray raw(bytes, '\0');
    qsizetype got = 0;
    while (got < raw.size()) {
        const ssize_t n = ::getrandom(raw.data() + got, std::size_t(raw.size() - got), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw AppError(QCoreApplication::translate("Secrets", "Systém nedal náhodná čísla (getrandom).").toStdString());
        got += n;
    }
    return QString::fromLatin1(raw.toHex());
}

bool SameSecret(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    // Read through a volatile so that the loop is not cut short at the first difference.
    volatile unsigned char result = diff;
    return result == 0;
}

}  // namespace blinkora
