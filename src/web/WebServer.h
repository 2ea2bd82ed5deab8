#pragma once
// The web page and API over HTTP and a WebSocket: one more way into the engine beside the
// bus, through the same command layer. The connections live on a thread of their own,
// which reads, checks and answers every request; only the commands and the state's
// snapshot are made on the engine's thread, a short slice at a time, so that no client
// can hold up the LEDs. It listens as [Web] of the settings says (loopback alone unless
// Lan), lets in only requests that name this machine, calls from our own page or from
// scripts, and the token or (on loopback alone) the user who runs the program; it bounds
// every request, the connections of each peer and in all, the time a request may take
// to arrive and what waits to be sent to each viewer, and a viewer that reads slowly
// gets the newest state when it catches up, never a queue of old ones.
#include <QObject>
#include <QString>
#include <memory>

namespace blinkora {

class CommandLayer;

class WebServer : public QObject {
    Q_OBJECT
public:
    explicit WebServer(CommandLayer& commands, QObject* parent = nullptr);
    ~WebServer() override;

    // Listens as the engine's web settings say, or stops listening; done again whenever
    // they change once it has run (the owner runs it first when the program is up). A port it cannot listen on is reported once (ReportError), and the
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
    // What waits to be sent to the viewers, in bytes, as their sockets hold it.
    qint64 Unsent() const;
    // What all connections hold together: their answers not yet sent and the requests on
    // their way or not yet answered.
    qint64 Held() const;

    // At most this many connections at once; more are answered 503 and closed. The last
    // kOwnerReserve of them are kept for the user who runs the program, on loopback, and
    // every other peer (an address; on loopback, an account) has at most kMaxPerPeer.
    static constexpr int kMaxConnections = 256;
    static constexpr int kOwnerReserve = 16;
    static constexpr int kMaxPerPeer = 32;
    // Every peer on another machine together (each address is a peer of its own).
    static constexpr int kMaxRemote = 128;
    // While all connections together hold more than this (see Held), no connection but
    // the owner's is read from or answered until some of it is sent.
    static constexpr qint64 kHeldBudget = 64 * 1024 * 1024;
    // A connection that sends no whole request this long after it opened is closed; a
    // request must be whole this long after its first byte; an idle one is closed after
    // kKeepAliveMs (kFirstRequestMs while more than half of the connections are taken).
    static constexpr int kFirstRequestMs = 5000;
    static constexpr int kRequestMs = 10000;
    static constexpr int kKeepAliveMs = 30000;

signals:
    // Listening began or ended, or its problem changed.
    void statusChanged();

public:
    struct Private;

private:
    std::unique_ptr<Private> d_;
};

}  // namespace blinkora
