#pragma once
// Clients of the web server over real sockets, on the test's own event loop: raw HTTP
// (so that every header is the test's to choose) and WebSocket viewers.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QWebSocket>
#include <functional>

struct HttpAnswer {
    int status = 0;  // 0: no answer (the connection was closed without one)
    QList<std::pair<QByteArray, QByteArray>> headers;  // names in lower case
    QByteArray body;
    bool closed = false;  // the server closed the connection after it
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [k, v] : headers)
            if (k == name) return v;
        return {};
    }
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QString error() const { return json().value("error").toString(); }
};

// Runs the event loop until done() or ms have passed (far above what a step takes, even on
// two busy cores: a wait ends with its event); whether done().
inline bool spinUntil(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A port nothing listens on now.
inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// One connection that sends raw bytes and reads HTTP answers.
class HttpClient {
public:
    explicit HttpClient(quint16 port, const QHostAddress& at = QHostAddress::LocalHost)
    {
        socket_.connectToHost(at, port);
        // A server may answer and close before the client has seen itself connected.
        spinUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState || socket_.bytesAvailable() > 0 ||
                               socket_.state() == QAbstractSocket::UnconnectedState; });
    }
    // Sends bytes and waits for one whole answer.
    HttpAnswer exchange(const QByteArray& bytes)
    {
        socket_.write(bytes);
        return read();
    }
    HttpAnswer read()
    {
        HttpAnswer a;
        spinUntil([&] { return parse(a) || socket_.state() == QAbstractSocket::UnconnectedState; });
        if (a.status == 0) parse(a);
        spinUntil([&] { return socket_.state() == QAbstractSocket::UnconnectedState; }, a.header("connection") == "close" ? 2000 : 0);
        a.closed = socket_.state() == QAbstractSocket::UnconnectedState;
        return a;
    }
    QTcpSocket& socket() { return socket_; }

private:
    bool parse(HttpAnswer& a)
    {
        buffer_ += socket_.readAll();
        const qsizetype end = buffer_.indexOf("\r\n\r\n");
        if (end < 0) return false;
        const QList<QByteArray> lines = buffer_.first(end).split('\n');
        qsizetype length = 0;
        QList<std::pair<QByteArray, QByteArray>> headers;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            headers.append({lines[i].first(colon).toLower(), lines[i].mid(colon + 1).trimmed()});
            if (headers.back().first == "content-length") length = headers.back().second.toLongLong();
        }
        if (buffer_.size() < end + 4 + length) return false;
        a.status = lines[0].split(' ').value(1).toInt();
        a.headers = headers;
        a.body = buffer_.mid(end + 4, length);
        buffer_.remove(0, end + 4 + length);
        return true;
    }
    QTcpSocket socket_;
    QByteArray buffer_;
};

// A viewer of the live stream: every message it got, in order.
class Viewer {
public:
    explicit Viewer(const QUrl& url, const QByteArray& origin = {}, const QByteArray& authorization = {})
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& t) {
            messages << QJsonDocument::fromJson(t.toUtf8()).object();
        });
        QNetworkRequest request(url);
        if (!origin.isEmpty()) request.setRawHeader("Origin", origin);
        if (!authorization.isEmpty()) request.setRawHeader("Authorization", authorization);
        socket.open(request);
        spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState || socket.state() == QAbstractSocket::UnconnectedState; });
    }
    bool open() const { return socket.state() == QAbstractSocket::ConnectedState; }
    // The first message from index from on of that type (and, when given, that holds).
    QJsonObject waitFor(const QString& type, const std::function<bool(const QJsonObject&)>& holds = {}, qsizetype from = 0)
    {
        QJsonObject found;
        spinUntil([&] {
            for (qsizetype i = from; i < messages.size(); ++i)
                if (messages[i].value("type") == type && (!holds || holds(messages[i]))) {
                    found = messages[i];
                    return true;
                }
            return false;
        });
        return found;
    }
    void send(const QJsonObject& command) { socket.sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson())); }
    QWebSocket socket;
    QList<QJsonObject> messages;
};
