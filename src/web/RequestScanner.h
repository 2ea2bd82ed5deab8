#pragma once
// Reads the bytes of an HTTP/1.1 connection as they come in, each byte once, and holds
// every request to the limits: the head (request line and header lines) and its number
// of headers, and the body, whose length must be given up front (Content-Length). A
// request's head is handed over as soon as it is complete, so that whether the request
// may be made at all is decided before its body is taken in; the whole request (head and
// body) is then queued for the server, in the order the requests came.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <deque>
#include <functional>
#include <utility>

namespace blinkora {

struct RequestLimits {
    qsizetype headBytes = 16 * 1024;
    int headerCount = 64;
    qsizetype bodyBytes = 2 * 1024 * 1024;
};

struct RequestHead {
    QByteArray method;
    QByteArray target;   // as sent: path and query
    QByteArray version;  // "HTTP/1.1"
    QList<std::pair<QByteArray, QByteArray>> headers;  // names in lower case, values trimmed
    qint64 contentLength = 0;
    // The value of the first header of that (lower-case) name; empty when there is none.
    QByteArray value(QByteArrayView name) const;
    // A protocol change (a WebSocket): the bytes after the head are no longer HTTP.
    bool upgrade() const;
};

struct Request {
    RequestHead head;
    QByteArray body;
};

class RequestScanner {
public:
    explicit RequestScanner(RequestLimits limits = {}) : limits_(limits) {}

    // Takes the next bytes of the connection, handing each complete head to onHead; a head
    // that onHead refuses (false) or that changes the protocol ends the scan, and nothing
    // after it is looked at. Returns 0 while the bytes keep to the limits and the form of
    // HTTP, else the status that refuses the request: 400 (no HTTP), 411 (a body whose
    // length is not given), 413 (a body too long), 431 (a head too long, or too many
    // headers). After a refusal nothing more is taken.
    int feed(QByteArrayView bytes, const std::function<bool(const RequestHead&)>& onHead);

    // Whether the scan has ended (a refusal, a head refused, an upgrade).
    bool ended() const { return state_ == State::Ended; }
    // Whether part of a request has come, but not all of it.
    bool partial() const { return state_ == State::Body || !head_.isEmpty(); }

    // The whole requests taken so far, oldest first; an upgrade's is the last one.
    bool hasRequest() const { return !requests_.empty(); }
    Request takeRequest();
    qsizetype queued() const { return qsizetype(requests_.size()); }
    // The bytes it holds: the head and body on their way, and the requests not yet taken.
    qsizetype held() const { return head_.size() + current_.body.size() + queuedBytes_; }
    // After an upgrade: the bytes that followed its head (the new protocol's).
    QByteArray takeRest() { return std::exchange(rest_, {}); }

private:
    int endHead(const std::function<bool(const RequestHead&)>& onHead);
    enum class State { Head, Body, Ended };
    RequestLimits limits_;
    State state_ = State::Head;
    QByteArray head_;
    qint64 bodyLeft_ = 0;
    Request current_;
    std::deque<Request> requests_;
    qsizetype queuedBytes_ = 0;
    QByteArray rest_;
};

}  // namespace blinkora
