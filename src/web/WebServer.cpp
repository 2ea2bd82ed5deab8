#include "WebServer.h"

#include <QAbstractHttpServer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QHttpServerRequest>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <unistd.h>

#include <vector>

#include "engine/Engine.h"
#include "platform/Errors.h"
#include "platform/Language.h"
#include "platform/PeerUser.h"
#include "web/RequestScanner.h"
#include "web/WebAccess.h"
#include "web/WebApi.h"

namespace blinkora {
namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

constexpr RequestLimits kLimits{};
// A connection that sends no complete request for this long is closed.
constexpr int kIdleMs = 30'000;
// A viewer with more than this waiting to be sent to it gets nothing more until it has
// caught up, and then the whole state once.
constexpr qint64 kBacklog = 128 * 1024;
// A viewer that lets this much pile up (answers to its own commands that it does not
// read) is closed.
constexpr qint64 kHardBacklog = 4 * 1024 * 1024;

const char* reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    }
    return "Error";
}

// The Czech text of a refusal made before the request reached the API.
QString refusalText(int status)
{
    switch (status) {
    case 400: return QCoreApplication::translate("WebServer", "Požadavek není platný požadavek HTTP.");
    case 403: return QCoreApplication::translate("WebServer", "Požadavek je odmítnut: neznámá adresa serveru (Host) nebo cizí stránka (Origin).");
    case 404: return QCoreApplication::translate("WebServer", "Neznámá adresa.");
    case 411: return QCoreApplication::translate("WebServer", "Požadavek musí udat délku svého těla (Content-Length).");
    case 413: return QCoreApplication::translate("WebServer", "Požadavek je příliš velký: tělo smí mít nejvýše %1 bajtů.").arg(kLimits.bodyBytes);
    case 431: return QCoreApplication::translate("WebServer", "Požadavek má příliš mnoho nebo příliš dlouhé hlavičky.");
    case 503: return QCoreApplication::translate("WebServer", "Příliš mnoho spojení s Blinkorou; zkuste to za chvíli.");
    }
    return {};
}

struct Reply {
    int status = 200;
    QByteArray type = "application/json; charset=utf-8";
    QByteArray body;
    QByteArray extraHeaders;  // whole lines
    bool close = false;
};

QByteArray replyBytes(const Reply& r, const QByteArray& host)
{
    QByteArray out;
    out.reserve(r.body.size() + 512);
    out += "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonOf(r.status) + "\r\n";
    if (!r.body.isEmpty() || r.status != 401) out += "Content-Type: " + r.type + "\r\n";
    out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    out += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nReferrer-Policy: no-referrer\r\n"
           "X-Frame-Options: DENY\r\n";
    // The page runs its own files alone and talks to this server alone (its live stream
    // at the name it was reached at).
    out += "Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
           "connect-src 'self'";
    if (!host.isEmpty()) out += " ws://" + host;
    out += "; base-uri 'none'; form-action 'none'; frame-ancestors 'none'\r\n";
    out += r.extraHeaders;
    if (r.close) out += "Connection: close\r\n";
    out += "\r\n";
    out += r.body;
    return out;
}

Reply jsonReply(const ApiAnswer& a) { return {a.status, "application/json; charset=utf-8", JsonText(a.body), {}, false}; }

Reply errorReply(int status, const QString& text)
{
    // A refused token says nothing more than its status.
    if (status == 401) return {401, {}, {}, "WWW-Authenticate: Bearer\r\n", false};
    return jsonReply(WebApi::Error(status, text));
}

// The page's files, compiled in.
struct PageFile {
    const char* path;
    const char* resource;
    const char* type;
};
constexpr PageFile kPageFiles[] = {
    {"/", ":/web/index.html", "text/html; charset=utf-8"},
    {"/index.html", ":/web/index.html", "text/html; charset=utf-8"},
    {"/app.js", ":/web/app.js", "text/javascript; charset=utf-8"},
    {"/style.css", ":/web/style.css", "text/css; charset=utf-8"},
    {"/icon.svg", ":/web/blinkora.svg", "image/svg+xml"},
};

QByteArray resourceBytes(const char* resource)
{
    QFile f(QString::fromLatin1(resource));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Qt's HTTP server says on standard error what it does with each request it is not
// given a handler for; a refused request is no news for the user. Nor is Qt's TLS layer
// having no back-end (see withoutTlsBackend).
QLoggingCategory::CategoryFilter previousFilter = nullptr;
void quietHttpServer(QLoggingCategory* category)
{
    if (previousFilter) previousFilter(category);
    if (qstrcmp(category->categoryName(), "qt.httpserver") == 0 || qstrcmp(category->categoryName(), "qt.network.ssl") == 0)
        category->setEnabled(QtWarningMsg, false);
}

// Qt's HTTP server makes a TLS configuration when it is made, and with it loads a TLS
// back-end and OpenSSL (4 MB of memory, and time) although this server speaks plain HTTP
// only. Made while Qt has no plug-in folder to look in, it finds no back-end and loads
// none, for the rest of the run: nothing in the program speaks TLS through Qt (downloads
// and mail go through libcurl).
template <class Make>
void withoutTlsBackend(Make make)
{
    const QStringList paths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    make();
    QCoreApplication::setLibraryPaths(paths);
}

// What the server keeps of one HTTP connection, until it is closed or becomes a viewer.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QTcpSocket* socket) : QObject(socket), scanner(kLimits)
    {
        idle.setSingleShot(true);
        idle.setInterval(kIdleMs);
        QObject::connect(&idle, &QTimer::timeout, socket, [socket] { socket->disconnectFromHost(); });
        idle.start();
    }
    RequestScanner scanner;
    QTimer idle;
    bool owner = false;    // the user who runs the program, on loopback
    bool refused = false;  // answered and closing: nothing more is done for it
    int refusal = 0;       // the status a request that the API does not take is refused with
};

Connection* connectionOf(QTcpSocket* socket) { return socket ? socket->findChild<Connection*>(QString(), Qt::FindDirectChildrenOnly) : nullptr; }

struct Viewer {
    std::unique_ptr<QWebSocket> socket;
    bool byToken = false;
    bool behind = false;  // changes were left out: the whole state follows when it catches up
};

}  // namespace

class HttpFront;

struct WebServer::Private {
    Private(WebServer& q, Engine& engine) : q(q), engine(engine), api(engine) {}
    WebServer& q;
    Engine& engine;
    WebApi api;
    std::unique_ptr<HttpFront> front;
    // What the server listens as, and why it does not though it should.
    bool listening = false;
    WebSettings listeningAs;
    QString problem;
    int open = 0;  // connections, viewers included
    QStringList names;
    QElapsedTimer namesAge;
    // Upgrades under way, by the peer's address and port: whether by the token.
    QHash<QString, bool> upgrading;
    std::vector<std::unique_ptr<Viewer>> viewers;
    QString lastMode;

    void stop();
    void listen();
    QTcpSocket* accept(qintptr fd, QTcpServer* listener);
    void scan(QTcpSocket* socket, Connection* c);
    bool admit(QTcpSocket* socket, Connection* c, const RequestFacts& facts);
    void refuseNow(QTcpSocket* socket, Connection* c, int status, const QByteArray& host = {});
    AccessRules rules(bool fresh);
    bool handle(const QHttpServerRequest& request, QTcpSocket* socket);
    void missing(const QHttpServerRequest& request, QTcpSocket* socket);
    Reply route(const QHttpServerRequest& request, const QString& path);
    void send(QTcpSocket* socket, const Reply& reply, const QByteArray& host);
    void takeViewers();
    void broadcast(const QJsonObject& message);
    void sendTo(Viewer& v, const QString& text);
    void drained(Viewer* v);
    void heard(Viewer* v, const QString& text);
    void dropViewer(Viewer* v);
};

namespace {

// Hands each connection to the server once it has been looked at; its sockets are its
// children, and go with it.
class Listener : public QTcpServer {
public:
    using Accept = std::function<QTcpSocket*(qintptr, QTcpServer*)>;
    explicit Listener(Accept accept) : accept_(std::move(accept)) {}

protected:
    void incomingConnection(qintptr fd) override
    {
        if (QTcpSocket* socket = accept_(fd, this)) addPendingConnection(socket);
    }

private:
    Accept accept_;
};

QString methodNameOf(QHttpServerRequest::Method m)
{
    return QString::fromLatin1(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(m))).toUpper();
}

QString peerKey(const QHostAddress& address, quint16 port) { return address.toString() + '/' + QString::number(port); }

RequestFacts factsOf(QByteArrayView path, const QByteArray& query, const std::function<QByteArray(const char*)>& header,
                     bool upgrade)
{
    RequestFacts f;
    f.host = header("host");
    f.origin = header("origin");
    f.authorization = header("authorization");
    f.api = path.startsWith("/api/") || path == "/api";
    // A browser cannot give a WebSocket a header: the live stream takes the token in its
    // address too.
    if (upgrade) f.queryToken = QUrlQuery(QString::fromLatin1(query)).queryItemValue("token").toLatin1();
    return f;
}

}  // namespace

class HttpFront : public QAbstractHttpServer {
public:
    explicit HttpFront(WebServer::Private& d) : d_(d) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override { return d_.handle(request, socket); }
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override { d_.missing(request, socket); }

private:
    WebServer::Private& d_;
};

WebServer::WebServer(Engine& engine, QObject* parent) : QObject(parent), d_(std::make_unique<Private>(*this, engine))
{
    static const bool quiet = [] {
        previousFilter = QLoggingCategory::installFilter(quietHttpServer);
        return true;
    }();
    Q_UNUSED(quiet);
    CommandLayer& commands = engine.Commands;
    connect(&commands, &CommandLayer::stateShown, this, [this] {
        if (!d_->viewers.empty()) d_->broadcast(d_->api.FormatMessage());
    });
    connect(&engine.Output, &LedOutput::backgroundChanged, this, [this] {
        if (!d_->viewers.empty()) d_->broadcast(d_->api.FormatMessage());
    });
    connect(&commands, &CommandLayer::modeChanged, this, [this](const QString& name) {
        if (name == d_->lastMode) return;
        d_->lastMode = name;
        if (!d_->viewers.empty()) d_->broadcast(d_->api.ModeMessage());
    });
    connect(&commands, &CommandLayer::rowsChanged, this, [this] {
        if (!d_->viewers.empty()) d_->broadcast(d_->api.RowsMessage());
    });
    connect(&commands, &CommandLayer::linesChanged, this, [this](Mode mode) {
        if (!d_->viewers.empty()) d_->broadcast(d_->api.LinesMessage(mode));
    });
    connect(&engine, &Engine::webChanged, this, &WebServer::Apply);
    // Whoever came in with the old token is shut out; the owner's own pages stay.
    connect(&engine, &Engine::webTokenRenewed, this, [this] {
        // Closing one may drop it from the list at once.
        QList<QPointer<QWebSocket>> out;
        for (const auto& v : d_->viewers)
            if (v->byToken) out << v->socket.get();
        for (const auto& ws : out)
            if (ws) ws->close(QWebSocketProtocol::CloseCodePolicyViolated);
    });
    d_->lastMode = commands.ModeName();
}

WebServer::~WebServer() { d_->stop(); }

void WebServer::Apply()
{
    const WebSettings& want = d_->engine.Web;
    const bool same = want.Enabled == d_->listeningAs.Enabled && want.Port == d_->listeningAs.Port &&
                      want.Lan == d_->listeningAs.Lan;
    if (same && (d_->listening || !want.Enabled)) return;
    d_->stop();
    d_->listeningAs = want;
    d_->problem.clear();
    if (want.Enabled) d_->listen();
    emit statusChanged();
    if (!d_->problem.isEmpty()) ReportError(d_->problem);
}

bool WebServer::Listening() const { return d_->listening; }

QString WebServer::Problem() const { return d_->problem; }

int WebServer::Connections() const { return d_->open; }

int WebServer::Viewers() const { return int(d_->viewers.size()); }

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
    return withToken ? page + "#" + d_->engine.WebToken() : page;
}

// ---- Listening ----------------------------------------------------------------------

void WebServer::Private::stop()
{
    for (const auto& v : viewers) {
        v->socket->disconnect();
        v->socket->abort();
    }
    viewers.clear();
    upgrading.clear();
    // The listeners go with the server, and the HTTP connections with them.
    front.reset();
    listening = false;
}

void WebServer::Private::listen()
{
    engine.WebToken();  // made on first use
    withoutTlsBackend([this] { front = std::make_unique<HttpFront>(*this); });
    QObject::connect(front.get(), &QAbstractHttpServer::newWebSocketConnection, &q, [this] { takeViewers(); });
    const quint16 port = quint16(listeningAs.Port);
    auto listenAt = [&](const QHostAddress& address, QString& error, bool& inUse) {
        auto* l = new Listener([this](qintptr fd, QTcpServer* at) { return accept(fd, at); });
        if (!l->listen(address, port)) {
            inUse = l->serverError() == QAbstractSocket::AddressInUseError;
            error = l->errorString();
            delete l;
            return false;
        }
        front->bind(l);
        return true;
    };
    QString error;
    bool inUse = false;
    bool ok;
    if (listeningAs.Lan) {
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
    if (!ok) {
        front.reset();
        problem = inUse ? QCoreApplication::translate("WebServer", "Webový ovladač nemůže naslouchat na portu %1: port už používá jiný program. Blinkora běží "
                            "dál bez webového ovladače; port se mění na stránce Nastavení aplikace.")
                              .arg(port)
                        : QCoreApplication::translate("WebServer", "Webový ovladač nemůže naslouchat na portu %1: %2. Blinkora běží dál bez něj.").arg(port).arg(error);
        return;
    }
    listening = true;
    names.clear();
}

QTcpSocket* WebServer::Private::accept(qintptr fd, QTcpServer* listener)
{
    auto* socket = new QTcpSocket(listener);
    if (!socket->setSocketDescriptor(fd)) {
        delete socket;
        return nullptr;
    }
    if (open >= kMaxConnections) {
        socket->write(replyBytes({503, "application/json; charset=utf-8", JsonText(WebApi::Error(503, refusalText(503)).body), {}, true}, {}));
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
        return nullptr;
    }
    ++open;
    QObject::connect(socket, &QObject::destroyed, &q, [this] { --open; });
    auto* c = new Connection(socket);
    c->owner = LoopbackPeerUser(int(fd)) == ::getuid();
    // Ahead of the server's own parser, which is connected after this.
    QObject::connect(socket, &QTcpSocket::readyRead, c, [this, socket, c] { scan(socket, c); });
    return socket;
}

void WebServer::Private::scan(QTcpSocket* socket, Connection* c)
{
    if (c->refused || c->scanner.ended()) return;
    // What came in since the server last read: the server reads it all after this.
    const QByteArray fresh = socket->peek(socket->bytesAvailable());
    const int status = c->scanner.feed(fresh, [&](const RequestHead& head) {
        const qsizetype q = head.target.indexOf('?');
        const QByteArray path = q < 0 ? head.target : head.target.first(q);
        const QByteArray query = q < 0 ? QByteArray() : head.target.mid(q + 1);
        const RequestFacts facts =
            factsOf(path, query, [&](const char* name) { return head.value(name); }, head.upgrade());
        return admit(socket, c, facts);
    });
    if (status != 0) refuseNow(socket, c, status);
}

AccessRules WebServer::Private::rules(bool fresh)
{
    const bool lan = listeningAs.Lan;
    if (names.isEmpty() || (fresh && lan && namesAge.elapsed() > 2000)) {
        names = lan ? MachineNames() : LoopbackNames();
        namesAge.start();
    }
    return {quint16(listeningAs.Port), lan, engine.Web.Token.toLatin1(), names};
}

bool WebServer::Private::admit(QTcpSocket* socket, Connection* c, const RequestFacts& facts)
{
    Refusal refusal = Check(rules(false), c->owner, facts);
    // An address the machine has just been given is looked up once more.
    if (refusal == Refusal::ForeignHost && listeningAs.Lan) refusal = Check(rules(true), c->owner, facts);
    if (refusal == Refusal::None) return true;
    refuseNow(socket, c, StatusOf(refusal));
    return false;
}

void WebServer::Private::refuseNow(QTcpSocket* socket, Connection* c, int status, const QByteArray& host)
{
    c->refused = true;
    Reply r = errorReply(status, refusalText(status));
    r.close = true;
    socket->write(replyBytes(r, host));
    socket->disconnectFromHost();
}

// ---- Requests -----------------------------------------------------------------------

bool WebServer::Private::handle(const QHttpServerRequest& request, QTcpSocket* socket)
{
    Connection* c = connectionOf(socket);
    if (!c || c->refused) return false;
    const QString path = request.url().path();
    const bool upgrade = !request.value("upgrade").isEmpty();
    const RequestFacts facts = factsOf(path.toLatin1(), request.url().query(QUrl::FullyEncoded).toLatin1(),
                                       [&](const char* name) { return request.value(name); }, upgrade);
    Refusal refusal = Check(rules(false), c->owner, facts);
    if (refusal == Refusal::ForeignHost && listeningAs.Lan) refusal = Check(rules(true), c->owner, facts);
    if (refusal != Refusal::None) {
        c->refusal = StatusOf(refusal);
        return false;
    }
    if (upgrade) {
        if (path != "/api/live" || request.method() != QHttpServerRequest::Method::Get) {
            c->refusal = 404;
            return false;
        }
        // The server makes the viewer of it: it is told by whom it came in.
        c->idle.stop();
        upgrading.insert(peerKey(socket->peerAddress(), socket->peerPort()), !(c->owner && !listeningAs.Lan));
        return true;
    }
    Reply reply = route(request, path);
    if (request.value("connection").toLower() == "close") reply.close = true;
    send(socket, reply, request.value("host"));
    c->idle.start();
    return true;
}

void WebServer::Private::missing(const QHttpServerRequest& request, QTcpSocket* socket)
{
    Connection* c = connectionOf(socket);
    if (!c || c->refused) return;
    const int status = c->refusal ? c->refusal : 404;
    c->refused = true;
    Reply r = errorReply(status, refusalText(status));
    r.close = true;
    // A refused name is not repeated in the answer's policy.
    send(socket, r, status == 403 ? QByteArray() : request.value("host"));
    socket->disconnectFromHost();
}

Reply WebServer::Private::route(const QHttpServerRequest& request, const QString& path)
{
    const bool get = request.method() == QHttpServerRequest::Method::Get;
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    const QString methodName = methodNameOf(request.method());
    auto notAllowed = [&](const char* allowed) {
        Reply r = errorReply(405, QCoreApplication::translate("WebServer", "Metoda %1 tu není povolena.").arg(methodName));
        r.extraHeaders = QByteArray("Allow: ") + allowed + "\r\n";
        return r;
    };
    for (const PageFile& f : kPageFiles) {
        if (path != QLatin1String(f.path)) continue;
        if (!get) return notAllowed("GET");
        static QHash<QString, QByteArray> cache;
        QByteArray& bytes = cache[f.resource];
        if (bytes.isEmpty()) {
            bytes = resourceBytes(f.resource);
            // The page speaks the program's language: its script reads it from <html lang>.
            if (ProgramLanguage() == Language::English) bytes.replace("<html lang=\"cs\">", "<html lang=\"en\">");
        }
        return {200, f.type, bytes, {}, false};
    }
    if (path == "/api/state") {
        if (!get) return notAllowed("GET");
        return jsonReply({200, api.State()});
    }
    if (path == "/api/live") return errorReply(400, QCoreApplication::translate("WebServer", "Živý přenos je WebSocket: otevřete ho jako WebSocket."));
    if (path.startsWith("/api/")) {
        const QString command = path.mid(5);
        static const QStringList commands{"send", "start", "stop", "rows", "lines"};
        if (!commands.contains(command)) return errorReply(404, refusalText(404));
        if (!post) return notAllowed("POST");
        QJsonObject args;
        ApiAnswer refused;
        if (!WebApi::ParseObject(request.body(), args, refused)) return jsonReply(refused);
        return jsonReply(api.Run(command, args));
    }
    return errorReply(404, refusalText(404));
}

void WebServer::Private::send(QTcpSocket* socket, const Reply& reply, const QByteArray& host)
{
    socket->write(replyBytes(reply, host));
    if (reply.close) socket->disconnectFromHost();
}

// ---- Viewers ------------------------------------------------------------------------

void WebServer::Private::takeViewers()
{
    while (front && front->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = front->nextPendingWebSocketConnection();
        if (!socket) break;
        const QString key = peerKey(socket->peerAddress(), socket->peerPort());
        if (!upgrading.contains(key)) {
            socket->abort();
            continue;
        }
        auto v = std::make_unique<Viewer>();
        v->byToken = upgrading.take(key);
        v->socket = std::move(socket);
        QWebSocket* ws = v->socket.get();
        ws->setMaxAllowedIncomingMessageSize(quint64(kLimits.bodyBytes));
        ws->setMaxAllowedIncomingFrameSize(quint64(kLimits.bodyBytes));
        Viewer* raw = v.get();
        QObject::connect(ws, &QWebSocket::textMessageReceived, &q, [this, raw](const QString& text) { heard(raw, text); });
        QObject::connect(ws, &QWebSocket::binaryMessageReceived, &q, [ws] { ws->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported); });
        QObject::connect(ws, &QWebSocket::bytesWritten, &q, [this, raw] { drained(raw); });
        QObject::connect(ws, &QWebSocket::disconnected, &q, [this, raw] { dropViewer(raw); });
        viewers.push_back(std::move(v));
        sendTo(*raw, QString::fromUtf8(JsonText(api.StateMessage())));
    }
}

void WebServer::Private::broadcast(const QJsonObject& message)
{
    if (message.isEmpty()) return;
    // Made once for every viewer.
    const QString text = QString::fromUtf8(JsonText(message));
    for (const auto& v : viewers) sendTo(*v, text);
}

void WebServer::Private::sendTo(Viewer& v, const QString& text)
{
    if (v.behind) return;
    if (v.socket->bytesToWrite() > kBacklog) {
        v.behind = true;
        return;
    }
    v.socket->sendTextMessage(text);
}

void WebServer::Private::drained(Viewer* v)
{
    if (!v->behind || v->socket->bytesToWrite() > kBacklog / 2) return;
    v->behind = false;
    sendTo(*v, QString::fromUtf8(JsonText(api.StateMessage())));
}

void WebServer::Private::heard(Viewer* v, const QString& text)
{
    QJsonObject message;
    ApiAnswer answer;
    QJsonValue id(QJsonValue::Undefined);
    if (WebApi::ParseObject(text.toUtf8(), message, answer)) {
        id = message.value("id");
        const QJsonValue command = message.value("command");
        answer = command.isString() ? api.Run(command.toString(), message)
                                    : WebApi::Error(400, QCoreApplication::translate("WebServer", "Zpráva musí mít „command“: send, start, stop, rows nebo lines."));
    }
    QJsonObject reply = answer.body;
    reply["type"] = "reply";
    reply["status"] = answer.status;
    reply["ok"] = answer.status == 200;
    if (!id.isUndefined()) reply["id"] = id;
    // The viewer may have gone with the command (the server stopped by it).
    if (std::none_of(viewers.begin(), viewers.end(), [v](const auto& p) { return p.get() == v; })) return;
    if (v->socket->bytesToWrite() > kHardBacklog) {
        v->socket->abort();
        return;
    }
    v->socket->sendTextMessage(QString::fromUtf8(JsonText(reply)));
}

void WebServer::Private::dropViewer(Viewer* v)
{
    for (auto it = viewers.begin(); it != viewers.end(); ++it) {
        if (it->get() != v) continue;
        // Deleted once its own signal has returned.
        QWebSocket* ws = (*it)->socket.release();
        ws->disconnect(&q);
        ws->deleteLater();
        viewers.erase(it);
        return;
    }
}

}  // namespace blinkora

#include "WebServer.moc"
