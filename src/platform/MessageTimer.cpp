#include "MessageTimer.h"

#include <climits>

#include "ErrorBox.h"

namespace blinkora {

MessageTimer::MessageTimer(QObject* parent, unsigned interval, bool enabled)
    : QObject(parent), interval_(interval), enabled_(enabled)
{
    // Light shows step at exact intervals; a coarse timer would allow 5 % slack.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        Guarded([this] {
            if (OnTimer) OnTimer();
        });
        emit timeout();
    });
    update();
}

void MessageTimer::setInterval(unsigned ms)
{
    if (ms == interval_) return;
    interval_ = ms;
    update();
}

void MessageTimer::setEnabled(bool on)
{
    if (on == enabled_) return;
    enabled_ = on;
    update();
}

void MessageTimer::update()
{
    timer_.stop();
    // A QTimer with interval 0 would fire on every pass of the event loop.
    if (enabled_ && interval_ > 0) timer_.start(int(std::min<unsigned>(interval_, INT_MAX)));
}

}  // namespace blinkora
