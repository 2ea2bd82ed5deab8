#pragma once
// The web page and API over HTTP and a WebSocket, on Qt's HTTP server: one more way into
// the engine beside the bus, through the same command layer, on the program's own event
// loop. It listens as [Web] of the settings says (loopback alone unless Lan), lets in
// only requests that name this machine, calls from our own page or from scripts, and
// the token or (on loopback alone) the user who runs the program; it bounds every
// request and the number of connections, and a viewer that reads slowly gets the newest
// state when it catches up, never a queue of old ones.
#include <QObject>
#include <QString>
#include <memory>

namespace blinkora {

class Engine;

class WebServer : public QObject {
    Q_OBJECT
public:
    explicit WebServer(Engine& engine, QObject* parent = nullptr);
    ~WebServer() override;

    // Listens as the engine's web settings say, or stops listening; done again whenever
    // they change. A port it cannot listen on is reported once (ReportError), and the
    // program runs on without the server.
    void Apply();
    bool Listening() const;
    // Why it does not listen though it should; empty when it listens or is off.
    QString Problem() const;
    // The address to open the page at from another device, with the token:
    // http://<host>:<port>/#<token>; the loopback one without Lan.
    QString PageAddress(bool withToken = true);
    // The connections open now, and the viewers of the live stream among them.
    int Connections() const;
    int Viewers() const;

    // At most this many connections at once; more are answered 503 and closed.
    static constexpr int kMaxConnections = 256;

signals:
    // Listening began or ended, or its problem changed.
    void statusChanged();

public:
    struct Private;

private:
    std::unique_ptr<Private> d_;
};

}  // namespace blinkora
