#pragma once
// A timer with the semantics the program's modes rely on: Interval in milliseconds and
// Enabled; an interval of 0 never fires; changing the interval restarts the countdown
// (setting the same value does not); enabling a disabled timer restarts it. Each tick
// runs under the top-level error handling, and the timer fires again at its next
// interval after a failed tick.
#include <QObject>
#include <QTimer>
#include <functional>

namespace blinkora {

class MessageTimer : public QObject {
    Q_OBJECT
public:
    explicit MessageTimer(QObject* parent = nullptr, unsigned interval = 1000, bool enabled = false);

    unsigned Interval() const { return interval_; }
    void setInterval(unsigned ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);

    // The tick handler.
    std::function<void()> OnTimer;

    // True while the underlying timer counts down (enabled with a non-zero interval).
    bool isCounting() const { return timer_.isActive(); }

signals:
    void timeout();

private:
    void update();

    QTimer timer_;
    unsigned interval_;
    bool enabled_;
};

}  // namespace blinkora
