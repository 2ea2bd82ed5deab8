#include "WebSocketFrames.h"

#include <QCryptographicHash>

#include <algorithm>

namespace blinkora::ws {

QByteArray AcceptKey(QByteArrayView key)
{
    QCryptographicHash sha(QCryptographicHash::Sha1);
    sha.addData(key);
    sha.addData("258EAFA5-E914-47DA-95CA-C5AB0DC85B11");
    return sha.result().toBase64();
}

namespace {
bool hasToken(const QByteArray& list, const char* token)
{
    for (const QByteArray& t : list.split(','))
        if (t.trimmed().compare(token, Qt::CaseInsensitive) == 0) return true;
    return false;
}
}  // namespace

bool IsHandshake(const RequestHead& head)
{
    if (head.method != "GET" || !head.upgrade() || !hasToken(head.value("upgrade"), "websocket")) return false;
    if (head.value("sec-websocket-version") != "13") return false;
    const QByteArray key = head.value("sec-websocket-key");
    const auto decoded = QByteArray::fromBase64Encoding(key, QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.size() == 16;
}

QByteArray HandshakeAnswer(const RequestHead& head)
{
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
           AcceptKey(head.value("sec-websocket-key")) + "\r\n\r\n";
}

bool IsUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more;
        unsigned lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) more = 1;
        else if (c == 0xE0) more = 2, lo = 0xA0;
        else if (c == 0xED) more = 2, hi = 0x9F;  // no surrogates
        else if (c >= 0xE1 && c <= 0xEF) more = 2;
        else if (c == 0xF0) more = 3, lo = 0x90;
        else if (c == 0xF4) more = 3, hi = 0x8F;  // nothing past U+10FFFF
        else if (c >= 0xF1 && c <= 0xF3) more = 3;
        else return false;
        if (end - p <= more) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (int i = 2; i <= more; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        p += more + 1;
    }
    return true;
}

QByteArray Frame(Opcode opcode, QByteArrayView payload)
{
    QByteArray f;
    const qsizetype n = payload.size();
    f.reserve(n + 10);
    f += char(0x80 | opcode);
    if (n < 126) {
        f += char(n);
    } else if (n <= 0xFFFF) {
        f += char(126);
        f += char(n >> 8);
        f += char(n & 0xFF);
    } else {
        f += char(127);
        for (int i = 7; i >= 0; --i) f += char((quint64(n) >> (8 * i)) & 0xFF);
    }
    f += payload;
    return f;
}

QByteArray TextFrame(const QByteArray& utf8) { return Frame(Text, utf8); }

QByteArray CloseFrame(CloseCode code)
{
    const char payload[2] = {char(code >> 8), char(code & 0xFF)};
    return Frame(Close, QByteArrayView(payload, 2));
}

bool FrameReader::fail(Event& event, CloseCode code)
{
    failed_ = true;
    event.kind = Event::Fail;
    event.code = code;
    event.payload.clear();
    return true;
}

// The frame's header is whole: what it says is checked before any payload is taken.
bool FrameReader::headerDone(Event& event)
{
    const auto b0 = std::uint8_t(header_[0]), b1 = std::uint8_t(header_[1]);
    fin_ = b0 & 0x80;
    opcode_ = b0 & 0x0F;
    std::uint64_t length = b1 & 0x7F;
    qsizetype at = 2;
    if (length == 126) {
        length = std::uint64_t(std::uint8_t(header_[2])) << 8 | std::uint8_t(header_[3]);
        at = 4;
    } else if (length == 127) {
        length = 0;
        for (int i = 0; i < 8; ++i) length = length << 8 | std::uint8_t(header_[2 + i]);
        at = 10;
    }
    std::copy_n(header_.constData() + at, 4, reinterpret_cast<char*>(mask_));
    header_.clear();
    inHeader_ = false;
    left_ = length;
    offset_ = 0;
    if (b0 & 0x70) return fail(event, ProtocolError);  // no extension was agreed
    if (!(b1 & 0x80)) return fail(event, ProtocolError);  // a client masks every frame
    const bool control = opcode_ & 0x08;
    if (control) {
        if (opcode_ > Pong || !fin_ || length > 125) return fail(event, ProtocolError);
        control_.clear();
    } else {
        if (opcode_ > Binary) return fail(event, ProtocolError);
        if (opcode_ == Continuation && !inMessage_) return fail(event, ProtocolError);
        if (opcode_ != Continuation && inMessage_) return fail(event, ProtocolError);
        if (opcode_ == Binary) return fail(event, Unsupported);  // the stream speaks text
        if (opcode_ != Continuation) {
            inMessage_ = true;
            messageOpcode_ = opcode_;
            message_.clear();
        }
        if (length > std::uint64_t(maxMessage_ - message_.size())) return fail(event, TooBig);
    }
    return left_ == 0 && frameDone(event);
}

bool FrameReader::frameDone(Event& event)
{
    inHeader_ = true;
    if (opcode_ & 0x08) {
        event.payload = std::exchange(control_, {});
        if (opcode_ == Ping) {
            event.kind = Event::Ping;
        } else if (opcode_ == Pong) {
            event.kind = Event::Pong;
        } else {
            event.kind = Event::Close;
            event.code = Normal;
            if (event.payload.size() == 1) return fail(event, ProtocolError);
            if (event.payload.size() >= 2) {
                event.code = CloseCode(std::uint8_t(event.payload[0]) << 8 | std::uint8_t(event.payload[1]));
                if (!IsUtf8(QByteArrayView(event.payload).sliced(2))) return fail(event, InvalidData);
            }
            failed_ = true;  // nothing is read after a close
        }
        return true;
    }
    if (!fin_) return false;
    inMessage_ = false;
    if (!IsUtf8(message_)) return fail(event, InvalidData);
    event.kind = Event::Text;
    event.payload = std::exchange(message_, {});
    return true;
}

qsizetype FrameReader::feed(QByteArrayView bytes, Event& event)
{
    event = {};
    qsizetype used = 0;
    while (used < bytes.size() && !failed_) {
        if (inHeader_) {
            header_ += bytes[used++];
            if (header_.size() < 2) continue;
            const int len7 = std::uint8_t(header_[1]) & 0x7F;
            const qsizetype need = 2 + (len7 == 126 ? 2 : len7 == 127 ? 8 : 0) + 4;
            if (header_.size() < need) continue;
            if (headerDone(event)) return used;
            continue;
        }
        const qsizetype take = qsizetype(std::min<std::uint64_t>(left_, std::uint64_t(bytes.size() - used)));
        QByteArray& into = (opcode_ & 0x08) ? control_ : message_;
        const qsizetype from = into.size();
        into.append(bytes.sliced(used, take));
        char* p = into.data() + from;
        for (qsizetype i = 0; i < take; ++i) p[i] ^= char(mask_[(offset_ + std::uint64_t(i)) & 3]);
        offset_ += std::uint64_t(take);
        left_ -= std::uint64_t(take);
        used += take;
        if (left_ == 0 && frameDone(event)) return used;
    }
    return used;
}

}  // namespace blinkora::ws
