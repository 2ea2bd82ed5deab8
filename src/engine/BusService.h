#pragma once
// Control from scripts over the user's session bus: cz.blinkora.Blinkora at
// /cz/blinkora/Blinkora. The methods do what the window's controls do, with and without
// the window; bad input gets an error reply, never a box.
#include <QDBusContext>
#include <QDBusError>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace blinkora {

class Engine;

inline constexpr const char* kBusService = "cz.blinkora.Blinkora";
inline constexpr const char* kBusPath = "/cz/blinkora/Blinkora";
inline constexpr const char* kBusInterface = "cz.blinkora.Blinkora";

class BusService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "cz.blinkora.Blinkora")
    Q_PROPERTY(QString CurrentFormat READ currentFormat)
    Q_PROPERTY(QString Mode READ mode)
public:
    explicit BusService(Engine& engine, QObject* parent = nullptr);

    // Puts the object on the session bus; the name is taken apart (TakeName), before
    // anything opens a device, so that a second start sees the first.
    bool Register();
    static bool TakeName();

    QString currentFormat() const;
    QString mode() const;
    // With a window: bring it to the front.
    std::function<void()> OnRaise;

public slots:
    void SendFormat(const QString& state);
    void Start(const QString& mode);
    void Stop();
    void Open(const QString& path);
    void Raise();

private:
    void propertiesChanged(const char* name, const QString& value);
    void fail(QDBusError::ErrorType type, const QString& message);
    Engine& engine_;
    // CurrentFormat is told at most once per frame, the last state of a frame always.
    QTimer frame_;
    bool formatPending_ = false;
    QString lastMode_;
};

}  // namespace blinkora
