#pragma once
// The WebSocket protocol (RFC 6455) as the server side speaks it: the answer to a
// browser's opening handshake, the frames a client sends read as they come (each byte
// once, any split), and the frames the server sends. No extension is offered, so no
// reserved bit may be set; a client's frames must be masked.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

#include "web/RequestScanner.h"

namespace blinkora {

namespace ws {

enum Opcode : std::uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

enum CloseCode : std::uint16_t {
    Normal = 1000,
    GoingAway = 1001,
    ProtocolError = 1002,
    Unsupported = 1003,
    InvalidData = 1007,
    PolicyViolated = 1008,
    TooBig = 1009,
};

// The Sec-WebSocket-Accept value for a client's Sec-WebSocket-Key.
QByteArray AcceptKey(QByteArrayView key);

// Whether head is a well-formed opening handshake of version 13: a GET with Upgrade:
// websocket, Connection: upgrade and a key of 16 bytes in base64.
bool IsHandshake(const RequestHead& head);

// Whether bytes are UTF-8 as RFC 3629 has it (no overlong forms, no surrogates).
bool IsUtf8(QByteArrayView bytes);

// The whole 101 answer that opens the stream.
QByteArray HandshakeAnswer(const RequestHead& head);

// One frame from the server (never masked, always final).
QByteArray Frame(Opcode opcode, QByteArrayView payload);
QByteArray TextFrame(const QByteArray& utf8);
QByteArray CloseFrame(CloseCode code);

// Reads a client's frames. Whole messages and control frames are handed out one at a
// time by next(); a breach of the protocol ends the stream with the code to close it by.
class FrameReader {
public:
    explicit FrameReader(qsizetype maxMessage) : maxMessage_(maxMessage) {}

    struct Event {
        enum Kind { None, Text, Ping, Pong, Close, Fail } kind = None;
        QByteArray payload;   // the text in UTF-8, or the control frame's payload
        CloseCode code = Normal;  // for Close (the client's, or Normal) and Fail
    };

    // Takes bytes; returns how many were used. It stops after one event (a whole message
    // or a control frame) so that the caller may act on it before taking more.
    qsizetype feed(QByteArrayView bytes, Event& event);
    bool failed() const { return failed_; }

private:
    bool fail(Event& event, CloseCode code);
    bool headerDone(Event& event);
    bool frameDone(Event& event);
    qsizetype maxMessage_;
    bool failed_ = false;
    // The frame being read.
    QByteArray header_;
    std::uint8_t opcode_ = 0;
    bool fin_ = false;
    std::uint64_t left_ = 0;  // payload bytes still to come
    std::uint64_t offset_ = 0;
    std::uint8_t mask_[4] = {};
    bool inHeader_ = true;
    QByteArray control_;
    // The message being put together from its frames.
    bool inMessage_ = false;
    std::uint8_t messageOpcode_ = 0;
    QByteArray message_;
};

}  // namespace ws
}  // namespace blinkora
