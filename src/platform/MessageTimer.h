#pragma once
// A timer with the semantics the program's modes rely on: Interval in milliseconds and
// Enabled; an interval of 0 never fires; changing the interval restarts the countdown
// (setting the same value does not); enabling a disabled timer restarts it. Each tick
// runs under the top-level error handling, and the timer fires again at its next
// interval after a failed tick.
//
// The ticks come from a kernel timer (timerfd) on the absolute schedule start + k ×
// interval, so a light show keeps its tempo exactly even at I=1: Qt's own timers wait
// in whole milliseconds and fall behind a little at every tick of a short interval.
// Ticks that could not be delivered in time (a long handler) are merged into one, as
// the system's timer messages are; a handler never runs inside itself.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace blinkora {

class MessageTimer : public QObject {
    Q_OBJECT
public:
    explicit MessageTimer(QObject* parent = nullptr, unsigned interval = 1000, bool enabled = false);
    ~MessageTimer() override;

    unsigned Interval() const { return interval_; }
    void setInterval(unsigned ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    // The countdown begins again now: a running timer's next tick comes an interval later.
    void Restart() { update(); }

    // The tick handler.
    std::function<void()> OnTimer;

    // True while the underlying timer counts down (enabled with a non-zero interval).
    bool isCounting() const { return counting_; }

signals:
    void timeout();

private:
    void update();
    void expired();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    unsigned interval_;
    bool enabled_;
    bool counting_ = false;
    bool inTick_ = false;
};

}  // namespace blinkora
