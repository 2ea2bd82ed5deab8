#pragma once
// A connection to an MQTT broker (libmosquitto) on a thread of its own: the library is
// called on that thread alone, so nothing it does — a name looked up, a connection that
// takes its time, a broker that reads slowly — ever holds the main thread. What the main
// thread publishes goes into a mailbox that keeps the newest payload of each topic (never
// a queue of old ones); the thread sends it as soon as it is connected. The connection
// comes back by itself after the broker or the network went away, a few seconds apart at
// most, and says once why it cannot connect (a refused login, no such host, no broker).
#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace blinkora {

struct MqttConnection {
    QString host;
    int port = 1883;
    QString user;  // none: no login
    QString password;
    bool tls = false;
    QString caFile;  // with tls: the authority to trust; empty: the system's store
    QString clientId;
    // The broker publishes this (retained) when the connection ends without a goodbye.
    QByteArray willTopic;
    QByteArray willPayload;
    // Subscribed to on every connection.
    QStringList subscriptions;
    int keepaliveSeconds = 30;
};

class MqttClient : public QObject {
    Q_OBJECT
public:
    explicit MqttClient(QObject* parent = nullptr);
    // Closes the connection as Close() does.
    ~MqttClient() override;

    // Connects with these settings (the old connection, if any, closed first), and keeps
    // connecting until Close().
    void Open(const MqttConnection& connection);
    // Sends lastTopic's payload (retained) and a goodbye, and ends the connection: waits
    // at most waitMs for it on the thread, then leaves the thread to end by itself.
    void Close(const QByteArray& lastTopic = {}, const QByteArray& lastPayload = {}, int waitMs = 1500);
    bool Connected() const { return connected_; }
    // Why it is not connected (empty while connected or closed).
    QString Problem() const { return problem_; }

    // What comes from the broker is not a queue: the newest message of each topic waits for
    // the main thread, which takes them at most once in kTakeGapMs; a payload over
    // kMostPayload bytes is dropped where it arrives, before it is copied. So no client of
    // the broker can grow the program's memory or fill its main thread, however much it sends.
    static constexpr int kMostPayload = 16 * 1024;
    static constexpr int kMostTopicsWaiting = 16;
    static constexpr int kTakeGapMs = 16;

    // Queued for the broker: a retained payload (a state) replaces one of the same topic
    // not yet sent; others (events) are sent each, the oldest dropped past 64 waiting.
    // While there is no connection they wait for it.
    void Publish(const QByteArray& topic, const QByteArray& payload, bool retain = true);

signals:
    void connected();
    // The connection ended (why: the reason, in the program's language).
    void disconnected(const QString& why);
    // A connection could not be made: said once for each new reason.
    void problemChanged(const QString& why);
    // retained: kept by the broker from before (not sent now).
    void message(const QByteArray& topic, const QByteArray& payload, bool retained);

public:
    struct Worker;

private:
    void handle(int kind, const QString& text);
    void takeInbox();
    std::shared_ptr<Worker> worker_;
    bool connected_ = false;
    QString problem_;
    QTimer* takeLater_ = nullptr;
    QElapsedTimer taken_;
};

}  // namespace blinkora
