#include "MessageTimer.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/timerfd.h>
#include <unistd.h>

#include "Errors.h"

namespace blinkora {

MessageTimer::MessageTimer(QObject* parent, unsigned interval, bool enabled)
    : QObject(parent), fd_(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)), interval_(interval),
      enabled_(enabled)
{
    if (fd_ < 0) throw std::runtime_error(std::string("timerfd_create: ") + std::strerror(errno));
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { expired(); });
    update();
}

MessageTimer::~MessageTimer()
{
    delete notifier_;
    ::close(fd_);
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
    // Arming anew (or disarming) also forgets expirations not yet delivered. An interval
    // of 0 leaves the timer disarmed: it never fires.
    counting_ = enabled_ && interval_ > 0;
    itimerspec spec {};
    if (counting_) {
        spec.it_interval.tv_sec = time_t(interval_ / 1000);
        spec.it_interval.tv_nsec = long(interval_ % 1000) * 1000000L;
        spec.it_value = spec.it_interval;
    }
    ::timerfd_settime(fd_, 0, &spec, nullptr);
}

void MessageTimer::expired()
{
    std::uint64_t expirations = 0;
    if (::read(fd_, &expirations, sizeof expirations) != ssize_t(sizeof expirations)) return;
    // A handler that opens a window of its own (a nested event loop) gets no tick
    // inside itself; the ticks meanwhile are merged, as late ones are.
    if (inTick_) return;
    inTick_ = true;
    Guarded([this] {
        if (OnTimer) OnTimer();
    });
    inTick_ = false;
    emit timeout();
}

}  // namespace blinkora
