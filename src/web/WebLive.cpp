// The live stream of the web server: the WebSocket upgrade, the frames each way, the
// viewers' backlogs and what every viewer is sent.
#include "web/WebParts.h"

namespace blinkora {

// ---- The live stream ----------------------------------------------------------------

void WebWorker::upgrade(Conn* c, const Request& request)
{
    const RequestHead& head = request.head;
    const auto [path, query] = pathAndQuery(head.target);
    Q_UNUSED(query);
    if (path != "/api/live" || head.method != "GET") return refuse(c, 404, head.value("host"));
    if (!ws::IsHandshake(head)) return refuse(c, 400, head.value("host"));
    c->socket->write(ws::HandshakeAnswer(head));
    c->viewer = true;
    c->byToken = !(c->owner && !rules_.lan);
    c->in = c->scanner.takeRest();
    c->inAt = 0;
    c->deadline.stop();
    ++d_.viewers;
    // The whole state first; every change after it.
    drained(c);
    pumpFrames(c);
}

void WebWorker::pumpFrames(Conn* c)
{
    while (!c->closing && !c->busy) {
        if (c->inAt >= c->in.size()) {
            c->in = c->socket->read(kReadChunk);
            c->inAt = 0;
            if (c->in.isEmpty()) return;
        }
        ws::FrameReader::Event e;
        c->inAt += c->frames.feed(QByteArrayView(c->in).sliced(c->inAt), e);
        switch (e.kind) {
        case ws::FrameReader::Event::None: break;
        case ws::FrameReader::Event::Text: heard(c, e.payload); break;
        case ws::FrameReader::Event::Ping:
            // Only the newest ping is answered, and only once the viewer reads again.
            c->pongDue = true;
            c->pong = e.payload;
            drained(c);
            break;
        case ws::FrameReader::Event::Pong: break;
        case ws::FrameReader::Event::Close: closeViewer(c, closeAnswer(e.code)); break;
        case ws::FrameReader::Event::Fail: closeViewer(c, e.code); break;
        }
    }
}

void WebWorker::closeViewer(Conn* c, ws::CloseCode code)
{
    if (c->closing) return;
    c->socket->write(ws::CloseFrame(code));
    closeSoon(c);
}

// Closed once what was written is sent; a peer that does not take it is let go of soon.
void WebWorker::closeSoon(Conn* c)
{
    c->closing = true;
    c->deadline.start(2000);
    c->socket->disconnectFromHost();
}

void WebWorker::heard(Conn* c, const QByteArray& text)
{
    QJsonObject message;
    ApiAnswer refused;
    QJsonValue id(QJsonValue::Undefined);
    auto reply = [this](quint64 connId, ApiAnswer answer, const QJsonValue& id, bool later) {
        Conn* c = find(connId);
        if (!c || c->closing) return;
        c->busy = false;
        QJsonObject r = answer.body;
        r["type"] = "reply";
        r["status"] = answer.status;
        r["ok"] = answer.status == 200;
        if (!id.isUndefined()) r["id"] = id;
        if (c->socket->bytesToWrite() > kHardBacklog) {
            c->closing = true;
            c->socket->abort();
            return;
        }
        sendFrame(c, ws::TextFrame(JsonText(r)));
        if (later) pumpFrames(c);
    };
    if (!WebApi::ParseObject(text, message, refused)) return reply(c->id, refused, id, false);
    id = message.value("id");
    const QJsonValue command = message.value("command");
    if (!command.isString())
        return reply(c->id, WebApi::Error(400, QCoreApplication::translate("WebServer", "Zpráva musí mít „command“, jeden z příkazů %1.").arg(CommandNames(OnWeb))), id, false);
    withEngine(c, [command = command.toString(), message, id, reply](quint64 connId, WebWorker* w) {
        const ApiAnswer a = w->d_.api.Run(command, message);
        QMetaObject::invokeMethod(w, [reply, connId, a, id] { reply(connId, a, id, true); });
    });
}

void WebWorker::sendFrame(Conn* c, const QByteArray& frame)
{
    if (!c->closing) c->socket->write(frame);
}

qint64 WebWorker::allViewersBacklog() const
{
    qint64 sum = 0;
    for (const Conn* c : conns_)
        if (c->viewer) sum += c->socket->bytesToWrite();
    return sum;
}

void WebWorker::broadcast(const QJsonObject& message)
{
    if (message.isEmpty()) return;
    // Made once for every viewer, and shared by their sockets.
    const QByteArray frame = ws::TextFrame(JsonText(message));
    for (Conn* c : std::as_const(conns_)) {
        if (!c->viewer || c->behind || c->closing) continue;
        if (c->socket->bytesToWrite() > kBacklog) {
            c->behind = true;
            continue;
        }
        sendFrame(c, frame);
    }
    boundAllViewers();
}

// What waits for all viewers together is bounded too: those that have the most waiting
// for them, and so read least, are let go of first.
void WebWorker::boundAllViewers()
{
    qint64 all = allViewersBacklog();
    if (all <= kAllViewersBacklog) return;
    QList<Conn*> order;
    for (Conn* c : std::as_const(conns_))
        if (c->viewer && !c->closing) order << c;
    std::sort(order.begin(), order.end(), [](Conn* a, Conn* b) { return a->socket->bytesToWrite() > b->socket->bytesToWrite(); });
    for (Conn* c : order) {
        if (all <= kAllViewersBacklog) break;
        all -= c->socket->bytesToWrite();
        c->closing = true;
        c->socket->abort();
    }
}

// The viewer has taken what was on its way: an answer to its newest ping, and the whole
// state if it missed changes.
void WebWorker::drained(Conn* c)
{
    if (c->closing || c->socket->bytesToWrite() > kBacklog / 2) return;
    if (c->pongDue) {
        c->pongDue = false;
        sendFrame(c, ws::Frame(ws::Pong, c->pong));
    }
    if (!c->behind || c->busy) return;
    c->behind = false;
    c->busy = true;
    withState(c, [this](Conn* c, const QByteArray& text, bool later) {
        c->busy = false;
        sendFrame(c, ws::TextFrame("{\"type\":\"state\"," + text.mid(1)));
        if (later) pumpFrames(c);
    });
}

void WebWorker::shutOutTokenViewers()
{
    for (Conn* c : std::as_const(conns_))
        if (c->viewer && c->byToken) closeViewer(c, ws::PolicyViolated);
}

}  // namespace blinkora
