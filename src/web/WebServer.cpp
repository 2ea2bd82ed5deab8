#include "WebServer.h"
#include "web/WebParts.h"

namespace blinkora {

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
    // The presets, for the page's buttons.
    if (path == "/api/presets") {
        if (!get) return reply(notAllowed("GET"));
        return fromEngine([](WebApi& api) { return ApiAnswer{200, api.PresetsObject()}; });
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
    // A preset saved, renamed or deleted anywhere: every page lists them again.
    connect(&commands, &CommandLayer::presetsChanged, this, [this] {
        if (d_->viewers.load()) d_->broadcast(QJsonObject{{"type", "presets"}});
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
