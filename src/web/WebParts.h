#pragma once
// The web server's own parts, shared by its files and no one else: the bounds of a
// connection, the engine's queue, a connection as the web thread keeps it, what the
// server holds (WebServer::Private) and the web thread's worker. WebServer.cpp has the
// connections, the requests and the engine's side; WebLive.cpp the live stream.

#include "web/WebServer.h"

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
namespace webparts {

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


}  // namespace webparts
using namespace webparts;

// ---- The engine's side --------------------------------------------------------------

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
        QJsonObject message = LiveValuesObject(v);
        message["type"] = "values";
        broadcast(message);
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

}  // namespace blinkora
