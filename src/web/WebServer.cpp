#include "WebServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkInterface>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>

#include "engine/effects/Effects.h"
#include "engine/Engine.h"
#include "platform/Errors.h"
#include "platform/Language.h"
#include "platform/PeerUser.h"
#include "web/HttpReplies.h"
#include "web/RequestScanner.h"
#include "web/WebAccess.h"
#include "web/WebApi.h"
#include "web/WebSocketFrames.h"

namespace blinkora {
namespace {

constexpr RequestLimits kLimits{};
// The bytes taken from a connection at a time, and what Qt may hold of it unread: a
// client that sends faster than it is answered waits in its own TCP window.
constexpr qint64 kReadChunk = 16 * 1024;
constexpr qint64 kReadBuffer = 64 * 1024;
// A connection with this much of its answers unsent is not read from until it has taken
// them: pipelined requests that are never read cost nothing more.
constexpr qint64 kWriteHold = 256 * 1024;
// A viewer with more than this waiting to be sent to it gets nothing more until it has
// caught up, and then the whole state once; past the second, for all viewers together,
// those with the most waiting are closed.
constexpr qint64 kBacklog = 128 * 1024;
constexpr qint64 kAllViewersBacklog = 32 * 1024 * 1024;
// A viewer that lets this much pile up (answers to its own commands that it does not
// read) is closed.
constexpr qint64 kHardBacklog = 4 * 1024 * 1024;
// The engine's thread runs the server's work for at most this long at a time, then lets
// the rest of the program (the LEDs' timers) have their turn.
constexpr qint64 kSliceNs = 2'000'000;
// A snapshot of the state is made again after this long even when nothing said it
// changed (the LED count or colours set in the window).
constexpr qint64 kSnapshotMs = 20;

using namespace http;


}  // namespace

// ---- The engine's side --------------------------------------------------------------

namespace {

// Work that must be done on the engine's thread, taken there a slice at a time.
class EngineQueue : public QObject {
public:
    EngineQueue()
    {
        resume_.setSingleShot(true);
        resume_.setInterval(1);
        QObject::connect(&resume_, &QTimer::timeout, this, [this] { run(); });
    }
    // From any thread.
    void post(std::function<void()> job)
    {
        QMutexLocker lock(&mutex_);
        jobs_.push_back(std::move(job));
        if (scheduled_) return;
        scheduled_ = true;
        QMetaObject::invokeMethod(this, [this] { run(); }, Qt::QueuedConnection);
    }

private:
    void run()
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            std::function<void()> job;
            {
                QMutexLocker lock(&mutex_);
                if (jobs_.empty()) {
                    scheduled_ = false;
                    return;
                }
                // The rest comes after the timers that are due: a queued call would be
                // taken before them.
                if (t.nsecsElapsed() > kSliceNs) {
                    resume_.start();
                    return;
                }
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }
    QMutex mutex_;
    std::deque<std::function<void()>> jobs_;
    bool scheduled_ = false;
    QTimer resume_;
};

// What the web thread keeps of one connection, HTTP or (after its upgrade) WebSocket.
struct Conn : QObject {
    Conn(quint64 id, QTcpSocket* socket) : id(id), socket(socket), scanner(kLimits), frames(kLimits.bodyBytes)
    {
        socket->setParent(this);
        deadline.setSingleShot(true);
    }
    const quint64 id;
    QTcpSocket* const socket;
    QString peer;        // the peer's key for its count
    bool owner = false;  // the user who runs the program, on loopback
    bool remote = false; // from another machine
    RequestScanner scanner;
    int refusal = 0;     // the status the scan ended with, answered after what came before it
    bool busy = false;   // a request (or a viewer's command) is with the engine
    bool closing = false;
    enum class Wait { None, First, Request, Idle, Drain } waiting = Wait::First;
    QTimer deadline;
    // As a viewer of the live stream.
    bool viewer = false;
    bool byToken = false;
    bool behind = true;  // nothing goes to it until it has a whole state
    ws::FrameReader frames;
    QByteArray in;       // read and not yet taken by the frame reader
    qsizetype inAt = 0;
    bool pongDue = false;
    QByteArray pong;
};

}  // namespace

class WebWorker;

struct WebServer::Private {
    Private(WebServer& q, CommandLayer& commands) : q(q), commands(commands), engine(commands.View()), api(commands) {}
    WebServer& q;
    CommandLayer& commands;
    const Engine& engine;
    WebApi api;
    EngineQueue queue;
    QThread thread;
    // The live values, sent at most 20 times a second while someone watches and only when
    // one changed; nothing runs for them otherwise.
    static constexpr int kValuesMs = 50;
    QElapsedTimer valuesSent;
    QTimer valuesDue;
    QTimer keyOver;
    CommandLayer::LiveValues lastValues;
    bool valuesSentOnce = false;
    void valuesChanged()
    {
        if (viewers.load() == 0 || valuesDue.isActive()) return;
        const qint64 since = valuesSent.isValid() ? valuesSent.elapsed() : kValuesMs;
        if (since >= kValuesMs)
            sendValues();
        else
            valuesDue.start(int(kValuesMs - since));
    }
    void sendValues()
    {
        if (viewers.load() == 0) return;
        const CommandLayer::LiveValues v = commands.Live();
        if (valuesSentOnce && v == lastValues) return;
        lastValues = v;
        valuesSentOnce = true;
        valuesSent.start();
        broadcast(QJsonObject{{"type", "values"}, {"SND", v.snd}, {"BAS", v.bas}, {"STR", v.str}, {"VYS", v.vys},
                              {"BPM", v.bpm}, {"CPU", v.cpu}, {"RAM", v.ram}, {"KEY", v.keyCame}});
    }
    WebWorker* worker = nullptr;
    // What the server listens as, and why it does not though it should.
    bool listening = false;
    bool opened = false;  // Apply has run once: from then on the settings are followed
    WebSettings listeningAs;
    QString problem;
    std::atomic<int> open{0};
    std::atomic<int> viewers{0};
    // Counts every change of what the state's snapshot holds.
    std::atomic<quint64> generation{0};

    void changed() { generation.fetch_add(1, std::memory_order_relaxed); }
    void broadcast(QJsonObject message);
    AccessRules rulesNow() const { return {quint16(listeningAs.Port), listeningAs.Lan, engine.Web.Token.toLatin1(), {}}; }
};

// ---- The web thread -----------------------------------------------------------------

class WebWorker : public QObject {
public:
    explicit WebWorker(WebServer::Private& d) : d_(d), trim_(new QTimer(this))
    {
        // What the connections held is given back to the system a moment after they close:
        // freed buffers would otherwise stay with the process, in the allocator's heap.
        trim_->setSingleShot(true);
        trim_->setInterval(1000);
        QObject::connect(trim_, &QTimer::timeout, this, [] { ::malloc_trim(0); });
    }

    // Listens at the addresses of settings; false with the reason and whether the port
    // was in use.
    bool listen(const WebSettings& settings, const AccessRules& rules, QString& error, bool& inUse);
    void stop();
    void setRules(const AccessRules& rules)
    {
        rules_.token = rules.token;
        rules_.port = rules.port;
        rules_.lan = rules.lan;
    }
    void shutOutTokenViewers();
    void broadcast(const QJsonObject& message);
    qint64 allViewersBacklog() const;
    qint64 held() const;

private:
    class Listener;
    void accept(qintptr fd);
    void refuseAtOnce(qintptr fd);
    void pump(Conn* c);
    void arm(Conn* c);
    bool admit(Conn* c, const RequestHead& head);
    void handle(Conn* c, Request request);
    void answer(Conn* c, const Reply& reply, const QByteArray& host);
    void refuse(Conn* c, int status, const QByteArray& host = {});
    void withEngine(Conn* c, std::function<void(quint64 id, WebWorker* w)> job);
    Conn* find(quint64 id) const { return conns_.value(id); }
    void dropped(Conn* c);
    // The state's snapshot, made on the engine's thread and shared by every request
    // that waits for it.
    void withState(Conn* c, std::function<void(Conn*, const QByteArray&, bool later)> then);
    void stateMade(const QByteArray& text, quint64 generation);
    // The live stream.
    void upgrade(Conn* c, const Request& request);
    void pumpFrames(Conn* c);
    void heard(Conn* c, const QByteArray& text);
    void sendFrame(Conn* c, const QByteArray& frame);
    void drained(Conn* c);
    void closeViewer(Conn* c, ws::CloseCode code);
    void closeSoon(Conn* c);
    void boundAllViewers();
    // Whether all connections together hold more than the budget; the connections that
    // wait for that to pass, and the call that lets them on.
    bool overBudget() const { return held() > WebServer::kHeldBudget; }
    void resumePaused();
    AccessRules& rules(bool fresh);

    WebServer::Private& d_;
    QList<QTcpServer*> listeners_;
    AccessRules rules_;
    QElapsedTimer namesAge_;
    QHash<quint64, Conn*> conns_;
    QHash<QString, int> perPeer_;
    int remote_ = 0;
    QList<quint64> paused_;
    QTimer* trim_;
    quint64 nextId_ = 1;
    QHash<QByteArray, QByteArray> files_;
    // The snapshot and who waits for it.
    QByteArray state_;
    quint64 stateGeneration_ = ~0ull;
    QElapsedTimer stateAge_;
    bool stateAsked_ = false;
    QList<std::pair<quint64, std::function<void(Conn*, const QByteArray&, bool later)>>> stateWaiters_;
};

class WebWorker::Listener : public QTcpServer {
public:
    explicit Listener(WebWorker& w) : w_(w) {}

protected:
    void incomingConnection(qintptr fd) override { w_.accept(fd); }

private:
    WebWorker& w_;
};

bool WebWorker::listen(const WebSettings& settings, const AccessRules& rules, QString& error, bool& inUse)
{
    rules_ = rules;
    rules_.names.clear();
    const quint16 port = quint16(settings.Port);
    auto listenAt = [&](const QHostAddress& address, QString& why, bool& taken) {
        auto* l = new Listener(*this);
        if (!l->listen(address, port)) {
            taken = l->serverError() == QAbstractSocket::AddressInUseError;
            why = l->errorString();
            delete l;
            return false;
        }
        listeners_ << l;
        return true;
    };
    bool ok;
    if (settings.Lan) {
        // Both families on one socket where the system has IPv6, else IPv4 alone.
        ok = listenAt(QHostAddress::Any, error, inUse) || (!inUse && listenAt(QHostAddress::AnyIPv4, error, inUse));
    } else {
        ok = listenAt(QHostAddress::LocalHost, error, inUse);
        QString error6;
        bool inUse6 = false;
        // A system without IPv6 has no ::1, and that is no problem; one that has it
        // taken by another program is.
        if (ok && !listenAt(QHostAddress::LocalHostIPv6, error6, inUse6) && inUse6) {
            ok = false;
            inUse = true;
        }
    }
    if (!ok) stop();
    return ok;
}

void WebWorker::stop()
{
    qDeleteAll(listeners_);
    listeners_.clear();
    const auto all = conns_.values();
    for (Conn* c : all) {
        c->socket->disconnect(this);
        c->socket->abort();
        delete c;
    }
    conns_.clear();
    perPeer_.clear();
    remote_ = 0;
    paused_.clear();
    d_.open = 0;
    d_.viewers = 0;
    stateWaiters_.clear();
}

AccessRules& WebWorker::rules(bool fresh)
{
    if (rules_.names.isEmpty() || (fresh && rules_.lan && namesAge_.elapsed() > 2000)) {
        rules_.names = rules_.lan ? MachineNames() : LoopbackNames();
        namesAge_.start();
    }
    return rules_;
}

void WebWorker::accept(qintptr fd)
{
    // Full: refused before anything is asked of the kernel (a storm of connections must
    // cost as little as can be).
    if (d_.open.load() >= WebServer::kMaxConnections) return refuseAtOnce(fd);
    const auto uid = LoopbackPeerUser(int(fd));
    const bool owner = uid && *uid == ::getuid();
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    ::getpeername(int(fd), reinterpret_cast<sockaddr*>(&peer), &length);
    QHostAddress address(reinterpret_cast<const sockaddr*>(&peer));
    // An IPv4 client of a socket of both families is the same peer as over IPv4.
    if (bool v4 = false; address.protocol() == QAbstractSocket::IPv6Protocol) {
        const quint32 a = address.toIPv4Address(&v4);
        if (v4) address = QHostAddress(a);
    }
    // On loopback a peer is an account, whatever address of 127.0.0.0/8 or ::1 it binds
    // (those the kernel does not name share one count); from another machine a peer is an
    // address, and all of them together have a share of their own.
    const bool remote = !address.isLoopback();
    const QString key = remote ? address.toString() : uid ? "uid/" + QString::number(*uid) : QStringLiteral("uid/?");
    const int open = d_.open.load();
    const bool full = open >= WebServer::kMaxConnections ||
                      (!owner && (open >= WebServer::kMaxConnections - WebServer::kOwnerReserve ||
                                  perPeer_.value(key) >= WebServer::kMaxPerPeer || (remote && remote_ >= WebServer::kMaxRemote)));
    if (full) return refuseAtOnce(fd);
    auto* socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(fd)) {
        delete socket;
        ::close(int(fd));
        return;
    }
    socket->setReadBufferSize(kReadBuffer);
    auto* c = new Conn(nextId_++, socket);
    c->owner = owner;
    c->peer = key;
    c->remote = remote;
    conns_.insert(c->id, c);
    ++perPeer_[key];
    remote_ += remote;
    ++d_.open;
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, c] { pump(c); });
    QObject::connect(socket, &QTcpSocket::bytesWritten, this, [this, c] {
        if (c->viewer) drained(c);
        pump(c);
        resumePaused();
    });
    QObject::connect(socket, &QTcpSocket::disconnected, this, [this, c] { dropped(c); });
    QObject::connect(&c->deadline, &QTimer::timeout, this, [c] {
        c->closing = true;
        c->socket->abort();
    });
    c->deadline.start(WebServer::kFirstRequestMs);
    pump(c);
}

// Answered 503 and closed at once, without a socket object of its own.
void WebWorker::refuseAtOnce(qintptr fd)
{
    static const QByteArray bytes = [] {
        Reply r = errorReply(503, refusalText(503));
        r.close = true;
        return replyBytes(r, {});
    }();
    (void)::send(int(fd), bytes.constData(), size_t(bytes.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(int(fd), SHUT_WR);
    ::close(int(fd));
}

void WebWorker::dropped(Conn* c)
{
    if (!conns_.remove(c->id)) return;
    if (--perPeer_[c->peer] <= 0) perPeer_.remove(c->peer);
    remote_ -= c->remote;
    --d_.open;
    if (c->viewer) --d_.viewers;
    c->closing = true;
    c->deadline.stop();
    c->socket->disconnect(this);
    c->deleteLater();
    if (!trim_->isActive()) trim_->start();
    resumePaused();
}

qint64 WebWorker::held() const
{
    qint64 sum = 0;
    for (const Conn* c : conns_) sum += c->socket->bytesToWrite() + c->scanner.held() + (c->in.size() - c->inAt);
    return sum;
}

void WebWorker::resumePaused()
{
    while (!paused_.isEmpty() && !overBudget())
        if (Conn* c = find(paused_.takeFirst())) pump(c);
}

// Sets the connection's clock by what it is waiting for.
void WebWorker::arm(Conn* c)
{
    if (c->closing) return;
    if (c->viewer) {
        c->deadline.stop();
        return;
    }
    // Answers that the client does not take hold its place for as long as an idle one.
    if (c->socket->bytesToWrite() > kWriteHold) {
        if (c->waiting == Conn::Wait::Drain) return;
        c->waiting = Conn::Wait::Drain;
        c->deadline.start(WebServer::kKeepAliveMs);
        return;
    }
    if (c->busy || c->scanner.hasRequest()) {
        c->waiting = Conn::Wait::None;
        c->deadline.stop();
    } else if (c->scanner.partial()) {
        if (c->waiting == Conn::Wait::Request) return;
        // The first request's clock runs from the connection's start.
        if (c->waiting != Conn::Wait::First) c->deadline.start(WebServer::kRequestMs);
        c->waiting = Conn::Wait::Request;
    } else if (c->waiting == Conn::Wait::None || c->waiting == Conn::Wait::Drain) {
        c->waiting = Conn::Wait::Idle;
        const bool crowded = d_.open.load() > WebServer::kMaxConnections / 2;
        c->deadline.start(crowded ? WebServer::kFirstRequestMs : WebServer::kKeepAliveMs);
    }
}

void WebWorker::pump(Conn* c)
{
    if (c->viewer) return pumpFrames(c);
    while (!c->closing && !c->busy) {
        // Nothing more is answered or read while its own answers wait unsent past the hold
        // (requests it queued cost nothing until it reads), or while all connections
        // together hold more than the budget (it goes on when some of that is sent); the
        // user who runs the program is served whatever the others hold.
        if (c->socket->bytesToWrite() > kWriteHold) break;
        if (!c->owner && overBudget()) {
            if (!paused_.contains(c->id)) paused_.append(c->id);
            break;
        }
        if (c->scanner.hasRequest()) {
            handle(c, c->scanner.takeRequest());
            continue;
        }
        if (c->refusal) return refuse(c, std::exchange(c->refusal, 0));
        if (c->scanner.ended()) break;
        const QByteArray chunk = c->socket->read(kReadChunk);
        if (chunk.isEmpty()) break;
        if (const int status = c->scanner.feed(chunk, [this, c](const RequestHead& head) { return admit(c, head); }))
            c->refusal = status;
    }
    arm(c);
}

bool WebWorker::admit(Conn* c, const RequestHead& head)
{
    const auto [path, query] = pathAndQuery(head.target);
    const RequestFacts facts = factsOf(head, path, query);
    Refusal refusal = Check(rules(false), c->owner, facts);
    // An address the machine has just been given is looked up once more.
    if (refusal == Refusal::ForeignHost && rules_.lan) refusal = Check(rules(true), c->owner, facts);
    if (refusal == Refusal::None) return true;
    c->refusal = StatusOf(refusal);
    return false;
}

void WebWorker::refuse(Conn* c, int status, const QByteArray& host)
{
    Reply r = errorReply(status, refusalText(status));
    r.close = true;
    answer(c, r, host);
}

void WebWorker::answer(Conn* c, const Reply& reply, const QByteArray& host)
{
    if (c->closing) return;
    c->socket->write(replyBytes(reply, host));
    if (reply.close) closeSoon(c);
}

void WebWorker::withEngine(Conn* c, std::function<void(quint64 id, WebWorker* w)> job)
{
    c->busy = true;
    const quint64 id = c->id;
    d_.queue.post([job = std::move(job), id, this] { job(id, this); });
}

void WebWorker::handle(Conn* c, Request request)
{
    const RequestHead& head = request.head;
    const auto [path, query] = pathAndQuery(head.target);
    Q_UNUSED(query);
    if (head.upgrade()) return upgrade(c, request);
    const QByteArray host = head.value("host");
    const bool close = wantsClose(head);
    auto reply = [&](Reply r) {
        r.close = r.close || close;
        answer(c, r, host);
    };
    const bool get = head.method == "GET";
    auto notAllowed = [&](const char* allowed) {
        Reply r = errorReply(405, QCoreApplication::translate("WebServer", "Metoda %1 tu není povolena.").arg(QString::fromLatin1(head.method)));
        r.extraHeaders = QByteArray("Allow: ") + allowed + "\r\n";
        return r;
    };
    for (const PageFile& f : kPageFiles) {
        if (path != f.path) continue;
        if (!get) return reply(notAllowed("GET"));
        QByteArray& bytes = files_[f.resource];
        if (bytes.isEmpty()) bytes = resourceBytes(f.resource);
        return reply({200, f.type, bytes, {}, false});
    }
    if (path == "/api/state") {
        if (!get) return reply(notAllowed("GET"));
        c->busy = true;
        // Answered now from a fresh snapshot, or later: only then is the connection
        // read on from here.
        return withState(c, [this, host, close](Conn* c, const QByteArray& text, bool later) {
            c->busy = false;
            answer(c, {200, "application/json; charset=utf-8", text, {}, close}, host);
            if (later) pump(c);
        });
    }
    if (path == "/api/live") return reply(errorReply(400, QCoreApplication::translate("WebServer", "Živý přenos je WebSocket: otevřete ho jako WebSocket.")));
    // An answer made on the engine's thread, posted back to this one.
    auto fromEngine = [&](std::function<ApiAnswer(WebApi&)> make) {
        return withEngine(c, [make, host, close](quint64 id, WebWorker* w) {
            const ApiAnswer a = make(w->d_.api);
            QMetaObject::invokeMethod(w, [w, id, a, host, close] {
                Conn* c = w->find(id);
                if (!c) return;
                c->busy = false;
                Reply r = jsonReply(a);
                r.close = close;
                w->answer(c, r, host);
                w->pump(c);
            });
        });
    };
    // The tables of controls and of effects are the program's own, the same for everyone.
    if (path == "/api/controls") {
        if (!get) return reply(notAllowed("GET"));
        static const QByteArray controls = ControlTableJson();
        return reply({200, "application/json; charset=utf-8", controls, {}, false});
    }
    if (path == "/api/effects") {
        if (!get) return reply(notAllowed("GET"));
        return reply({200, "application/json; charset=utf-8", EffectTableJson(), {}, false});
    }
    // The plug-ins with their settings and the outputs, read from the plug-ins themselves.
    if (path == "/api/plugins") {
        if (!get) return reply(notAllowed("GET"));
        return fromEngine([](WebApi& api) { return ApiAnswer{200, api.PluginsObject()}; });
    }
    // The scheme files, shipped and the user's, by name.
    if (path == "/api/schemes") {
        if (!get) return reply(notAllowed("GET"));
        return fromEngine([](WebApi& api) { return ApiAnswer{200, api.SchemesObject()}; });
    }
    // The sound inputs, for the music mode's choice of one.
    if (path == "/api/sounddevices") {
        if (!get) return reply(notAllowed("GET"));
        return fromEngine([](WebApi& api) { return ApiAnswer{200, api.SoundDevicesObject()}; });
    }
    // The palette is read here too, and changed by its command.
    if (path == "/api/palette" && get) return fromEngine([](WebApi& api) { return ApiAnswer{200, api.PaletteObject()}; });
    if (path.startsWith("/api/")) {
        const QString command = QString::fromUtf8(path.mid(5));
        if (!WebApi::Offers(command)) return reply(errorReply(404, refusalText(404)));
        if (head.method != "POST") return reply(notAllowed("POST"));
        QJsonObject args;
        ApiAnswer refused;
        if (!WebApi::ParseObject(request.body, args, refused)) return reply(jsonReply(refused));
        return fromEngine([command, args](WebApi& api) { return api.Run(command, args); });
    }
    reply(errorReply(404, refusalText(404)));
}

void WebWorker::withState(Conn* c, std::function<void(Conn*, const QByteArray&, bool later)> then)
{
    if (stateGeneration_ == d_.generation.load() && stateAge_.isValid() && stateAge_.elapsed() < kSnapshotMs)
        return then(c, state_, false);
    stateWaiters_.append({c->id, std::move(then)});
    if (stateAsked_) return;
    stateAsked_ = true;
    d_.queue.post([this] {
        // Read before the snapshot is made: a change while it is made makes it old.
        const quint64 generation = d_.generation.load();
        const QJsonObject state = d_.api.State();
        QMetaObject::invokeMethod(this, [this, state, generation] { stateMade(JsonText(state), generation); });
    });
}

void WebWorker::stateMade(const QByteArray& text, quint64 generation)
{
    stateAsked_ = false;
    state_ = text;
    stateGeneration_ = generation;
    stateAge_.start();
    const auto waiters = std::exchange(stateWaiters_, {});
    for (const auto& [id, then] : waiters)
        if (Conn* c = find(id)) then(c, text, true);
}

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

// ---- The engine's thread ------------------------------------------------------------

void WebServer::Private::broadcast(QJsonObject message)
{
    if (viewers.load() == 0 || !worker) return;
    QMetaObject::invokeMethod(worker, [w = worker, message = std::move(message)] { w->broadcast(message); });
}

WebServer::WebServer(CommandLayer& commands, QObject* parent) : QObject(parent), d_(std::make_unique<Private>(*this, commands))
{
    d_->thread.setObjectName(QStringLiteral("web"));
    d_->worker = new WebWorker(*d_);
    d_->worker->moveToThread(&d_->thread);
    d_->thread.start();

    connect(&commands, &CommandLayer::stateSent, this, [this] { d_->changed(); });
    connect(&commands, &CommandLayer::stateShown, this, [this] {
        if (d_->viewers.load()) d_->broadcast(d_->api.FormatMessage());
    });
    commands.WantFrames([this] { return d_->viewers.load() > 0; });
    connect(&commands, &CommandLayer::backgroundChanged, this, [this] {
        d_->changed();
        if (d_->viewers.load()) d_->broadcast(d_->api.FormatMessage());
    });
    // A palette colour or the colour list changed: the LEDs' colours with them, in the
    // whole state; so do the plug-ins and the outputs, which the page fetches anew.
    for (auto signal : {&CommandLayer::paletteChanged, &CommandLayer::coloursChanged})
        connect(&commands, signal, this, [this] {
            d_->changed();
            if (d_->viewers.load()) d_->broadcast(d_->api.StateMessage());
        });
    connect(&commands, &CommandLayer::pluginChanged, this, [this] {
        if (d_->viewers.load()) d_->broadcast(QJsonObject{{"type", "plugins"}});
    });
    connect(&commands, &CommandLayer::pluginSettingsChanged, this, [this] {
        if (d_->viewers.load()) d_->broadcast(QJsonObject{{"type", "plugins"}});
    });
    connect(&commands, &CommandLayer::modeChanged, this, [this] {
        d_->changed();
        if (d_->viewers.load()) d_->broadcast(d_->api.ModeMessage());
    });
    connect(&commands, &CommandLayer::rowsChanged, this, [this] {
        d_->changed();
        if (d_->viewers.load()) d_->broadcast(d_->api.RowsMessage());
    });
    connect(&commands, &CommandLayer::linesChanged, this, [this](Mode mode) {
        d_->changed();
        if (d_->viewers.load()) d_->broadcast(d_->api.LinesMessage(mode));
    });
    d_->valuesDue.setSingleShot(true);
    connect(&d_->valuesDue, &QTimer::timeout, this, [this] { d_->sendValues(); });
    for (auto signal : {&CommandLayer::soundLevelChanged, &CommandLayer::loadMeasured})
        connect(&commands, signal, this, [this] { d_->valuesChanged(); });
    // A key came, and a moment later it is over: both are told, never which key it was.
    d_->keyOver.setSingleShot(true);
    d_->keyOver.setTimerType(Qt::PreciseTimer);  // a coarse timer may come before the mark is over
    d_->keyOver.setInterval(CommandLayer::kKeyCameMs + 20);
    connect(&d_->keyOver, &QTimer::timeout, this, [this] { d_->valuesChanged(); });
    connect(&commands, &CommandLayer::keySeen, this, [this] {
        d_->valuesChanged();
        if (d_->viewers.load()) d_->keyOver.start();
    });
    // The values of the table of controls, set anywhere: every page shows them. A state
    // asked for right after a change has it, though the pages hear of it a moment later.
    for (auto signal : {&CommandLayer::outputSettingsChanged, &CommandLayer::musicSettingsChanged, &CommandLayer::optionsChanged})
        connect(&commands, signal, this, [this] { d_->changed(); });
    connect(&commands, &CommandLayer::controlsChanged, this, [this] {
        d_->changed();
        if (d_->viewers.load()) d_->broadcast(d_->api.StateMessage());
    });
    // An error a running mode met is told on the live stream too, not only on the window.
    connect(&commands, &CommandLayer::modeError, this, [this](const QString& message) {
        if (d_->viewers.load()) d_->broadcast(QJsonObject{{"type", "error"}, {"message", message}});
    });
    // Once opened, the server follows its settings.
    connect(&commands, &CommandLayer::webChanged, this, [this] {
        if (d_->opened) Apply();
    });
    // Whoever came in with the old token is shut out; the owner's own pages stay.
    connect(&commands, &CommandLayer::webTokenRenewed, this, [this] {
        const AccessRules rules = d_->rulesNow();
        QMetaObject::invokeMethod(d_->worker, [w = d_->worker, rules] {
            w->setRules(rules);
            w->shutOutTokenViewers();
        });
    });
}

WebServer::~WebServer()
{
    QMetaObject::invokeMethod(d_->worker, [w = d_->worker] { w->stop(); }, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(d_->worker, [w = d_->worker] { delete w; }, Qt::BlockingQueuedConnection);
    d_->thread.quit();
    d_->thread.wait();
}

void WebServer::Apply()
{
    d_->opened = true;
    const WebSettings& want = d_->engine.Web;
    const bool same = want.Enabled == d_->listeningAs.Enabled && want.Port == d_->listeningAs.Port &&
                      want.Lan == d_->listeningAs.Lan;
    if (same && (d_->listening || !want.Enabled)) return;
    WebWorker* w = d_->worker;
    QMetaObject::invokeMethod(w, [w] { w->stop(); }, Qt::BlockingQueuedConnection);
    d_->listening = false;
    d_->listeningAs = want;
    d_->problem.clear();
    if (want.Enabled) {
        d_->commands.WebToken();  // made on first use
        const AccessRules rules = d_->rulesNow();
        QString error;
        bool inUse = false;
        bool ok = false;
        QMetaObject::invokeMethod(w, [&] { ok = w->listen(want, rules, error, inUse); }, Qt::BlockingQueuedConnection);
        d_->listening = ok;
        if (!ok) {
            const quint16 port = quint16(want.Port);
            d_->problem = inUse ? QCoreApplication::translate("WebServer", "Webový ovladač nemůže naslouchat na portu %1: port už používá jiný program. Blinkora běží "
                                                              "dál bez webového ovladače; port se mění na stránce Nastavení aplikace.")
                                      .arg(port)
                                : QCoreApplication::translate("WebServer", "Webový ovladač nemůže naslouchat na portu %1: %2. Blinkora běží dál bez něj.").arg(port).arg(error);
        }
    }
    emit statusChanged();
    if (!d_->problem.isEmpty()) ReportError(d_->problem);
}

bool WebServer::Listening() const { return d_->listening; }

QString WebServer::Problem() const { return d_->problem; }

int WebServer::Connections() const { return d_->open.load(); }

int WebServer::Viewers() const { return d_->viewers.load(); }

qint64 WebServer::Held() const
{
    qint64 held = 0;
    WebWorker* w = d_->worker;
    QMetaObject::invokeMethod(w, [&] { held = w->held(); }, Qt::BlockingQueuedConnection);
    return held;
}

qint64 WebServer::Unsent() const
{
    qint64 unsent = 0;
    WebWorker* w = d_->worker;
    QMetaObject::invokeMethod(w, [&] { unsent = w->allViewersBacklog(); }, Qt::BlockingQueuedConnection);
    return unsent;
}

namespace {
// The first address of a working network, IPv4 before IPv6: where a phone on it finds
// the page; loopback when there is none.
QString networkHost()
{
    QString v6;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol) return a.toString();
            if (v6.isEmpty() && a.protocol() == QAbstractSocket::IPv6Protocol && !a.isLinkLocal())
                v6 = "[" + a.toString() + "]";
        }
    }
    return v6.isEmpty() ? QStringLiteral("127.0.0.1") : v6;
}
}  // namespace

QString WebServer::PageAddress(bool withToken)
{
    const QString host = d_->engine.Web.Lan ? networkHost() : QStringLiteral("127.0.0.1");
    const QString page = QStringLiteral("http://%1:%2/").arg(host).arg(d_->engine.Web.Port);
    return withToken ? page + "#" + d_->commands.WebToken() : page;
}

}  // namespace blinkora
