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
    constexpr int kQuiet = 4;
    constexpr int kBlack = 16, kWhite = 231;  // of the 256 colours: the same on every theme
    QString out;
    const int end = code.size + kQuiet;
    for (int y = -kQuiet; y < end; y += 2) {
        int fg = -1, bg = -1;
        for (int x = -kQuiet; x < end; ++x) {
            const int top = code.at(x, y) ? kBlack : kWhite;
            // Past the last row (an odd count) the quiet zone goes on.
            const int bottom = y + 1 < end && code.at(x, y + 1) ? kBlack : kWhite;
            if (top != fg) out += QStringLiteral("\x1b[38;5;%1m").arg(fg = top);
            if (bottom != bg) out += QStringLiteral("\x1b[48;5;%1m").arg(bg = bottom);
            out += QChar(0x2580);
        }
        out += QStringLiteral("\x1b[0m\n");
    }
    return out;
}

}  // namespace blinkora
