#include "RequestScanner.h"

#include <algorithm>

namespace blinkora {

QByteArray RequestHead::value(QByteArrayView name) const
{
    for (const auto& [key, v] : headers)
        if (key == name) return v;
    return {};
}

bool RequestHead::upgrade() const
{
    if (value("upgrade").isEmpty()) return false;
    for (const QByteArray& token : value("connection").split(','))
        if (token.trimmed().compare("upgrade", Qt::CaseInsensitive) == 0) return true;
    return false;
}

namespace {

bool isToken(QByteArrayView s)
{
    if (s.isEmpty()) return false;
    for (const char c : s)
        if (c <= ' ' || c >= 127 || QByteArrayView("\"(),/:;<=>?@[\\]{}").contains(c)) return false;
    return true;
}

// Splits a complete head (its lines without the empty line that ends it) into head;
// false when it is no HTTP request.
bool parseHead(const QByteArray& text, RequestHead& head, int headerCount, int& status)
{
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    const QList<QByteArray> request = lines.front().split(' ');
    if (request.size() != 3 || !isToken(request[0]) || request[1].isEmpty() || !request[2].startsWith("HTTP/1."))
        return false;
    head.method = request[0];
    head.target = request[1];
    head.version = request[2];
    if (lines.size() - 1 > headerCount) {
        status = 431;
        return false;
    }
    bool lengthSeen = false;
    bool hostSeen = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // A folded line (a leading space) is refused, as RFC 9112 lets a server do.
        if (colon <= 0 || !isToken(QByteArrayView(line).first(colon))) return false;
        const QByteArray name = line.first(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding") {
            status = 411;
            return false;
        }
        // Which of two hosts the request names is anybody's guess (RFC 9112, 3.2: a 400).
        if (name == "host") {
            if (hostSeen) return false;
            hostSeen = true;
        }
        if (name == "content-length") {
            bool ok = false;
            const qint64 length = value.toLongLong(&ok);
            const bool digits = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!ok || !digits || (lengthSeen && length != head.contentLength)) return false;
            head.contentLength = length;
            lengthSeen = true;
        }
        head.headers.append({name, value});
    }
    return true;
}

}  // namespace

int RequestScanner::feed(QByteArrayView bytes, const std::function<bool(const RequestHead&)>& onHead)
{
    while (!bytes.isEmpty() && state_ != State::Ended) {
        if (state_ == State::Body) {
            const qint64 taken = std::min<qint64>(bodyLeft_, bytes.size());
            current_.body.append(bytes.first(taken));
            bodyLeft_ -= taken;
            bytes = bytes.sliced(taken);
            if (bodyLeft_ == 0) {
                queuedBytes_ += current_.body.size();
                requests_.push_back(std::move(current_));
                current_ = {};
                state_ = State::Head;
            }
            continue;
        }
        // Empty lines before a request line are passed over (RFC 9112, 2.2).
        if (head_.isEmpty()) {
            while (!bytes.isEmpty() && (bytes.front() == '\r' || bytes.front() == '\n')) bytes = bytes.sliced(1);
            if (bytes.isEmpty()) break;
        }
        // The head ends at its first empty line; only the new bytes (and the three before
        // them) are searched for it.
        const qsizetype before = head_.size();
        const qsizetype take = std::min<qsizetype>(bytes.size(), limits_.headBytes + 4 - before);
        head_.append(bytes.first(take));
        const qsizetype from = std::max<qsizetype>(0, before - 3);
        qsizetype end = -1, skip = 0;
        for (qsizetype i = from; i < head_.size(); ++i) {
            if (head_[i] != '\n') continue;
            if (i >= 1 && head_[i - 1] == '\n') {
                end = i - 1;
                skip = 1;
            } else if (i >= 2 && head_[i - 1] == '\r' && head_[i - 2] == '\n') {
                end = i - 2;
                skip = 2;
            } else {
                continue;
            }
            break;
        }
        if (end < 0) {
            // A head of the longest length may still end with the next bytes ("\n\r\n" at
            // most): refused only once no ending can be complete within the limit.
            if (head_.size() >= limits_.headBytes + 3) {
                state_ = State::Ended;
                return 431;
            }
            bytes = bytes.sliced(take);
            continue;
        }
        // What followed the head in these bytes is the body or the next request.
        const qsizetype used = end + skip + 1 - before;
        if (end > limits_.headBytes) {
            state_ = State::Ended;
            return 431;
        }
        head_.truncate(end);
        bytes = bytes.sliced(used);
        if (const int status = endHead(onHead); status != 0) return status;
        if (state_ == State::Ended && !requests_.empty() && requests_.back().head.upgrade()) rest_ = bytes.toByteArray();
    }
    return 0;
}

Request RequestScanner::takeRequest()
{
    Request r = std::move(requests_.front());
    requests_.pop_front();
    queuedBytes_ -= r.body.size();
    return r;
}

int RequestScanner::endHead(const std::function<bool(const RequestHead&)>& onHead)
{
    RequestHead head;
    int status = 400;
    const bool parsed = parseHead(head_, head, limits_.headerCount, status);
    head_.clear();
    if (!parsed) {
        state_ = State::Ended;
        return status;
    }
    if (head.contentLength > limits_.bodyBytes) {
        state_ = State::Ended;
        return 413;
    }
    if (!onHead(head)) {
        state_ = State::Ended;
        return 0;
    }
    if (head.upgrade()) {
        state_ = State::Ended;
        requests_.push_back({std::move(head), {}});
        return 0;
    }
    bodyLeft_ = head.contentLength;
    if (bodyLeft_ > 0) {
        current_.head = std::move(head);
        state_ = State::Body;
    } else {
        requests_.push_back({std::move(head), {}});
        state_ = State::Head;
    }
    return 0;
}

}  // namespace blinkora
