#include "QrCode.h"

#include <qrencode.h>

namespace blinkora {

QrCode EncodeQr(const QByteArray& text)
{
    QrCode code;
    QRcode* q = QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M);
    if (!q) return code;
    code.size = q->width;
    code.dark.resize(std::size_t(q->width) * std::size_t(q->width));
    for (std::size_t i = 0; i < code.dark.size(); ++i) code.dark[i] = q->data[i] & 1;
    QRcode_free(q);
    return code;
}

QString QrTerminalText(const QrCode& code)
{
    constexpr int kQuiet = 2;
    QString out;
    for (int y = -kQuiet; y < code.size + kQuiet; y += 2) {
        for (int x = -kQuiet; x < code.size + kQuiet; ++x) {
            const bool topLight = !code.at(x, y), bottomLight = y + 1 < code.size + kQuiet && !code.at(x, y + 1);
            out += topLight && bottomLight ? QChar(0x2588) : topLight ? QChar(0x2580) : bottomLight ? QChar(0x2584) : QChar(' ');
        }
        out += '\n';
    }
    return out;
}

}  // namespace blinkora
