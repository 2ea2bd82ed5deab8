#pragma once
// QR codes through libqrencode, the library Debian ships for them: the web page's address
// with its key, to be scanned by a phone from the settings page or from a terminal.
#include <QByteArray>
#include <QString>
#include <vector>

namespace blinkora {

struct QrCode {
    int size = 0;                 // modules a side; 0 when the text could not be encoded
    std::vector<bool> dark;       // by row, size × size
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < size && y < size && dark[std::size_t(y * size + x)]; }
};

// The text as a QR code (error correction M, 8-bit data).
QrCode EncodeQr(const QByteArray& text);
// The code for a terminal, light or dark alike: two modules a character (the upper half
// block, its upper module in the text's colour and its lower one in the background's),
// each module black or white by the terminal's 256 colours rather than by its own theme,
// with a quiet zone of four modules, as a reader wants it.
QString QrTerminalText(const QrCode& code);

}  // namespace blinkora
