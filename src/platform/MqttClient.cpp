#include "MqttClient.h"

#include "platform/Convert.h"
#include "platform/MosquittoLibrary.h"
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace blinkora {
namespace {

// The library, opened by the first connection (on its thread: nothing of it is loaded at
// the program's start).
const MosquittoLibrary& M() { return Mosquitto(); }

enum Kind { KindConnected, KindDisconnected, KindProblem };

// The first and the longest wait between two tries.
constexpr int kFirstRetryMs = 1000;
constexpr int kLongestRetryMs = 5000;
// The events (messages not retained) that wait for the connection, at most.
constexpr long kMostEvents = 64;

// Why a connection could not be made or ended, from libmosquitto's code (errno where it
// says the system's call failed) or the broker's answer to the login.
QString reasonOf(int rc, int error, int connack)
{
    if (connack > 0) {
        switch (connack) {
        case 4: return QCoreApplication::translate("Mqtt", "broker odmítl přihlášení: špatné jméno nebo heslo");
        // What mosquitto answers a wrong password with, too.
        case 5: return QCoreApplication::translate("Mqtt", "broker odmítl přihlášení: špatné jméno či heslo, nebo účet nemá oprávnění");
        case 2: return QCoreApplication::translate("Mqtt", "broker odmítl identifikátor klienta");
        default: return QCoreApplication::translate("Mqtt", "broker odmítl spojení (%1)").arg(QString::fromUtf8(M().connack_string(connack)));
        }
    }
    switch (rc) {
    case MOSQ_ERR_EAI: return QCoreApplication::translate("Mqtt", "takové jméno počítače se nenašlo");
    case MOSQ_ERR_TLS: return QCoreApplication::translate("Mqtt", "TLS selhalo: certifikát brokera se neověřil, nebo broker TLS nemluví");
    case MOSQ_ERR_CONN_LOST: return QCoreApplication::translate("Mqtt", "spojení se přerušilo");
    case MOSQ_ERR_KEEPALIVE: return QCoreApplication::translate("Mqtt", "broker přestal odpovídat");
    case MOSQ_ERR_ERRNO:
        switch (error) {
        case ECONNREFUSED: return QCoreApplication::translate("Mqtt", "na tomto portu žádný broker nenaslouchá");
        case ETIMEDOUT:
        case EHOSTUNREACH:
        case ENETUNREACH: return QCoreApplication::translate("Mqtt", "počítač brokera je nedostupný");
        case 0: return QCoreApplication::translate("Mqtt", "spojení se přerušilo");
        default: return QString::fromLocal8Bit(std::strerror(error));
        }
    default: return QString::fromUtf8(M().strerror(rc));
    }
}


}  // namespace

struct MqttClient::Worker {
    explicit Worker(MqttClient* o, MqttConnection c) : owner(o), conn(std::move(c)) {}
    ~Worker()
    {
        if (wake >= 0) ::close(wake);
    }

    MqttClient* owner;  // under mutex: none once the client is gone
    const MqttConnection conn;
    std::mutex mutex;
    std::condition_variable changed;
    struct Message {
        QByteArray topic;
        QByteArray payload;
        bool retain;
    };
    std::vector<Message> mailbox;  // the newest of each topic
    std::vector<Message> inbox;    // from the broker: the newest of each topic
    bool inboxPosted = false;      // the main thread has been told, and has not taken it yet
    bool stop = false;
    bool finished = false;
    QByteArray lastTopic, lastPayload;
    int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::thread thread;

    // On the worker's thread alone.
    mosquitto* m = nullptr;
    bool up = false;   // the broker took the login
    int connack = -1;  // its answer to the login, when it refused

    bool stopping()
    {
        std::lock_guard lock(mutex);
        return stop;
    }
    void knock()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wake, &one, sizeof one);
    }
    template <class F>
    void post(F f)
    {
        std::lock_guard lock(mutex);
        if (owner) QMetaObject::invokeMethod(owner, [o = owner, f = std::move(f)] { f(*o); }, Qt::QueuedConnection);
    }
    void tell(int kind, const QString& text)
    {
        post([kind, text](MqttClient& c) { c.handle(kind, text); });
    }

    void sendMailbox()
    {
        std::vector<Message> out;
        {
            std::lock_guard lock(mutex);
            out.swap(mailbox);
        }
        for (const Message& msg : out)
            M().publish(m, nullptr, msg.topic.constData(), int(msg.payload.size()), msg.payload.constData(), msg.retain ? 1 : 0,
                              msg.retain);
    }

    // Serves one connection until it ends or the client closes; MOSQ_ERR_SUCCESS for a close.
    int serve()
    {
        for (;;) {
            const int sock = M().socket_(m);
            if (sock < 0) return MOSQ_ERR_CONN_LOST;
            pollfd fds[2] = {{wake, POLLIN, 0}, {sock, short(POLLIN | (M().want_write(m) ? POLLOUT : 0)), 0}};
            // Once a second at most, for the keep-alive.
            if (::poll(fds, 2, 1000) < 0 && errno != EINTR) return MOSQ_ERR_ERRNO;
            if (fds[0].revents & POLLIN) {
                std::uint64_t n;
                [[maybe_unused]] const auto r = ::read(wake, &n, sizeof n);
            }
            if (stopping()) {
                goodbye();
                return MOSQ_ERR_SUCCESS;
            }
            if (up) sendMailbox();
            if (fds[1].revents & (POLLIN | POLLHUP | POLLERR))
                if (const int rc = M().loop_read(m, 1); rc != MOSQ_ERR_SUCCESS) return rc;
            if (M().socket_(m) >= 0 && (fds[1].revents & POLLOUT))
                if (const int rc = M().loop_write(m, 1); rc != MOSQ_ERR_SUCCESS) return rc;
            if (const int rc = M().loop_misc(m); rc != MOSQ_ERR_SUCCESS) return rc;
        }
    }

    // The last messages and the goodbye, written within a second.
    void goodbye()
    {
        if (!up) return;
        sendMailbox();
        QByteArray topic, payload;
        {
            std::lock_guard lock(mutex);
            topic = lastTopic;
            payload = lastPayload;
        }
        if (!topic.isEmpty()) M().publish(m, nullptr, topic.constData(), int(payload.size()), payload.constData(), 1, true);
        M().disconnect(m);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (M().socket_(m) >= 0 && M().want_write(m) && std::chrono::steady_clock::now() < until) {
            pollfd fd{M().socket_(m), POLLOUT, 0};
            ::poll(&fd, 1, 100);
            if (M().loop_write(m, 1) != MOSQ_ERR_SUCCESS) break;
        }
    }

    void run()
    {
        try {
            M();
        } catch (const AppError& e) {
            tell(KindProblem, QCoreApplication::translate("Mqtt", "MQTT: %1").arg(QString::fromUtf8(e.what())));
            finish();
            return;
        }
        m = M().new_(conn.clientId.toUtf8().constData(), true, this);
        if (!m) {
            tell(KindProblem, QCoreApplication::translate("Mqtt", "MQTT: klienta nelze vytvořit: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
            finish();
            return;
        }
        M().connect_callback_set(m, [](mosquitto* m, void* obj, int rc) {
            auto* w = static_cast<Worker*>(obj);
            if (rc != 0) {
                w->connack = rc;
                return;
            }
            w->up = true;
            for (const QString& s : w->conn.subscriptions) M().subscribe(m, nullptr, s.toUtf8().constData(), 1);
            w->tell(KindConnected, {});
        });
        M().message_callback_set(m, [](mosquitto*, void* obj, const mosquitto_message* msg) {
            auto* w = static_cast<Worker*>(obj);
            // Nothing the program takes is this long: dropped before it is copied.
            if (msg->payloadlen < 0 || msg->payloadlen > kMostPayload || !msg->topic) return;
            const QByteArray topic(msg->topic);
            std::lock_guard lock(w->mutex);
            auto it = std::find_if(w->inbox.begin(), w->inbox.end(), [&](const Message& in) { return in.topic == topic; });
            if (it == w->inbox.end()) {
                if (int(w->inbox.size()) >= kMostTopicsWaiting) return;
                it = w->inbox.insert(w->inbox.end(), Message{topic, {}, false});
            }
            it->payload = QByteArray(static_cast<const char*>(msg->payload), msg->payloadlen);
            it->retain = msg->retain;
            if (w->inboxPosted || !w->owner) return;
            w->inboxPosted = true;
            QMetaObject::invokeMethod(w->owner, [o = w->owner] { o->takeInbox(); }, Qt::QueuedConnection);
        });
        const QByteArray host = conn.host.toUtf8(), user = conn.user.toUtf8(), password = conn.password.toUtf8();
        if (!conn.user.isEmpty()) M().username_pw_set(m, user.constData(), conn.password.isEmpty() ? nullptr : password.constData());
        QString setupProblem;
        if (conn.tls) {
            const QByteArray ca = conn.caFile.toLocal8Bit();
            int rc = MOSQ_ERR_SUCCESS;
            if (conn.caFile.isEmpty()) {
                rc = M().int_option(m, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
            } else {
                rc = M().tls_set(m, ca.constData(), nullptr, nullptr, nullptr, nullptr);
            }
            if (rc != MOSQ_ERR_SUCCESS) setupProblem = QCoreApplication::translate("Mqtt", "TLS nelze nastavit: %1").arg(QString::fromUtf8(M().strerror(rc)));
        }
        if (!conn.willTopic.isEmpty())
            M().will_set(m, conn.willTopic.constData(), int(conn.willPayload.size()), conn.willPayload.constData(), 1, true);
        const QString where = QStringLiteral("%1:%2").arg(conn.host).arg(conn.port);
        int retryMs = kFirstRetryMs;
        while (!stopping()) {
            int rc = MOSQ_ERR_TLS;
            up = false;
            connack = -1;
            if (setupProblem.isEmpty()) {
                errno = 0;
                rc = M().connect_(m, host.constData(), conn.port, conn.keepaliveSeconds);
                if (rc == MOSQ_ERR_SUCCESS) rc = serve();
            }
            const int error = errno;
            if (stopping()) break;
            const QString why = setupProblem.isEmpty() ? reasonOf(rc, error, connack) : setupProblem;
            if (up) {
                tell(KindDisconnected, QCoreApplication::translate("Mqtt", "MQTT: spojení s brokerem %1 skončilo: %2").arg(where, why));
                retryMs = kFirstRetryMs;
            } else {
                tell(KindProblem, QCoreApplication::translate("Mqtt", "MQTT: nelze se připojit k brokeru %1: %2").arg(where, why));
            }
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::milliseconds(retryMs), [this] { return stop; });
            retryMs = std::min(2 * retryMs, kLongestRetryMs);
        }
        finish();
    }

    void finish()
    {
        if (m) M().destroy(m);
        m = nullptr;
        std::lock_guard lock(mutex);
        finished = true;
        changed.notify_all();
    }
};

MqttClient::MqttClient(QObject* parent) : QObject(parent), takeLater_(new QTimer(this))
{
    takeLater_->setSingleShot(true);
    connect(takeLater_, &QTimer::timeout, this, &MqttClient::takeInbox);
}

// On the main thread: what has come since the last time, at most once in kTakeGapMs (a
// flood of commands is one command a frame, the newest).
void MqttClient::takeInbox()
{
    if (!worker_) return;
    if (taken_.isValid() && taken_.elapsed() < kTakeGapMs) {
        if (!takeLater_->isActive()) takeLater_->start(int(kTakeGapMs - taken_.elapsed()));
        return;
    }
    std::vector<Worker::Message> in;
    {
        std::lock_guard lock(worker_->mutex);
        in.swap(worker_->inbox);
        worker_->inboxPosted = false;
    }
    taken_.start();
    for (const Worker::Message& m : in) emit message(m.topic, m.payload, m.retain);
}

MqttClient::~MqttClient() { Close(); }

void MqttClient::Open(const MqttConnection& connection)
{
    Close();
    worker_ = std::make_shared<Worker>(this, connection);
    worker_->thread = std::thread([w = worker_] { w->run(); });
}

void MqttClient::Close(const QByteArray& lastTopic, const QByteArray& lastPayload, int waitMs)
{
    if (!worker_) return;
    const std::shared_ptr<Worker> w = std::move(worker_);
    bool finished = false;
    {
        std::unique_lock lock(w->mutex);
        w->owner = nullptr;
        w->stop = true;
        w->lastTopic = lastTopic;
        w->lastPayload = lastPayload;
        w->changed.notify_all();
        w->knock();
        finished = w->changed.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return w->finished; });
    }
    // A thread still in a connection attempt (a name being looked up) ends by itself.
    if (finished)
        w->thread.join();
    else
        w->thread.detach();
    connected_ = false;
    problem_.clear();
}

void MqttClient::Publish(const QByteArray& topic, const QByteArray& payload, bool retain)
{
    if (!worker_) return;
    Worker& w = *worker_;
    {
        std::lock_guard lock(w.mutex);
        auto& box = w.mailbox;
        if (retain) {
            // A state: the newest of its topic is all that counts.
            auto it = std::find_if(box.begin(), box.end(), [&](const Worker::Message& m) { return m.retain && m.topic == topic; });
            if (it != box.end()) {
                it->payload = payload;
            } else {
                box.push_back({topic, payload, retain});
            }
        } else {
            // An event (a refusal told): each one, the oldest dropped past a bound.
            if (std::count_if(box.begin(), box.end(), [](const Worker::Message& m) { return !m.retain; }) >= kMostEvents)
                box.erase(std::find_if(box.begin(), box.end(), [](const Worker::Message& m) { return !m.retain; }));
            box.push_back({topic, payload, retain});
        }
    }
    w.knock();
}

void MqttClient::handle(int kind, const QString& text)
{
    switch (kind) {
    case KindConnected:
        connected_ = true;
        problem_.clear();
        emit connected();
        break;
    case KindDisconnected:
        connected_ = false;
        problem_ = text;
        emit disconnected(text);
        break;
    case KindProblem:
        connected_ = false;
        if (text == problem_) return;
        problem_ = text;
        emit problemChanged(text);
        break;
    }
}


}  // namespace blinkora
