#include "PulseLoop.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <poll.h>
#include <pulse/rtclock.h>
#include <pulse/timeval.h>
#include <sys/time.h>
#include <vector>

namespace {

struct Registry;

// Freed events wait here until no dispatch can still reach them.
void bury(Registry* r, void* event, bool (*free)(void*));

}  // namespace

struct pa_io_event {
    Registry* registry;
    int fd;
    pa_io_event_flags_t events;
    pa_io_event_cb_t callback;
    void* userdata;
    pa_io_event_destroy_cb_t destroy = nullptr;
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
    bool dead = false;
};

struct pa_time_event {
    Registry* registry;
    pa_usec_t due = 0;  // on the monotonic clock; 0: not armed
    timeval when{};
    pa_time_event_cb_t callback;
    void* userdata;
    pa_time_event_destroy_cb_t destroy = nullptr;
    QTimer* timer = nullptr;
    bool dead = false;
};

struct pa_defer_event {
    Registry* registry;
    bool enabled = true;
    bool posted = false;
    pa_defer_event_cb_t callback;
    void* userdata;
    pa_defer_event_destroy_cb_t destroy = nullptr;
    bool dead = false;
};

namespace {

struct Registry {
    pa_mainloop_api* api;
    std::vector<pa_io_event*> io;
    std::vector<pa_time_event*> time;
    std::vector<pa_defer_event*> defer;
    std::vector<std::pair<void*, bool (*)(void*)>> graves;  // each freed when its function says so
    bool sweepPosted = false;
    bool closing = false;  // the loop ends: everything is freed now
    int dispatching = 0;
};

Registry* registryOf(pa_mainloop_api* a) { return static_cast<Registry*>(a->userdata); }

void bury(Registry* r, void* event, bool (*free)(void*));

void sweep(Registry* r)
{
    r->sweepPosted = false;
    if (r->dispatching) {
        if (!r->graves.empty()) bury(r, nullptr, nullptr);
        return;
    }
    auto graves = std::move(r->graves);
    r->graves.clear();
    for (auto& [event, free] : graves)
        if (!free(event)) r->graves.emplace_back(event, free);  // a run of it is still queued
    if (!r->graves.empty()) bury(r, nullptr, nullptr);
}

void bury(Registry* r, void* event, bool (*free)(void*))
{
    if (event) r->graves.emplace_back(event, free);
    if (r->sweepPosted || !QCoreApplication::instance()) return;
    r->sweepPosted = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [r] { sweep(r); });
}

template <class F>
void dispatch(Registry* r, F f)
{
    ++r->dispatching;
    f();
    --r->dispatching;
}

// A timeval as PulseAudio gives it (on its monotonic clock when so marked) to the
// monotonic clock's microseconds.
pa_usec_t monotonic(const timeval* tv)
{
    constexpr long kRtClock = 1L << 30;  // the mark of a time on the monotonic clock
    if (tv->tv_usec & kRtClock) return pa_usec_t(tv->tv_sec) * PA_USEC_PER_SEC + pa_usec_t(tv->tv_usec & ~kRtClock);
    timeval now;
    gettimeofday(&now, nullptr);
    const double ahead = double(tv->tv_sec - now.tv_sec) * 1e6 + double(tv->tv_usec - now.tv_usec);
    return pa_usec_t(std::max(1.0, double(pa_rtclock_now()) + ahead));
}

void deleteLaterOrNow(QObject* o)
{
    if (!o) return;
    if (QCoreApplication::instance() && !QCoreApplication::closingDown())
        o->deleteLater();
    else
        delete o;
}

// ---- Sockets ------------------------------------------------------------------------

void ioRun(pa_io_event* e, pa_io_event_flags_t what)
{
    if (e->dead || !(e->events & what)) return;
    dispatch(e->registry, [&] { e->callback(e->registry->api, e, e->fd, what, e->userdata); });
}

void ioEnable(pa_io_event* e, pa_io_event_flags_t events)
{
    e->events = events;
    const bool reads = events & (PA_IO_EVENT_INPUT | PA_IO_EVENT_HANGUP | PA_IO_EVENT_ERROR);
    if (reads && !e->read) {
        e->read = new QSocketNotifier(e->fd, QSocketNotifier::Read);
        QObject::connect(e->read, &QSocketNotifier::activated, [e] {
            ioRun(e, pa_io_event_flags_t(e->events & (PA_IO_EVENT_INPUT | PA_IO_EVENT_HANGUP | PA_IO_EVENT_ERROR)));
        });
    }
    if (e->read) e->read->setEnabled(reads);
    const bool writes = events & PA_IO_EVENT_OUTPUT;
    if (writes && !e->write) {
        e->write = new QSocketNotifier(e->fd, QSocketNotifier::Write);
        QObject::connect(e->write, &QSocketNotifier::activated, [e] { ioRun(e, PA_IO_EVENT_OUTPUT); });
    }
    if (e->write) e->write->setEnabled(writes);
}

pa_io_event* ioNew(pa_mainloop_api* a, int fd, pa_io_event_flags_t events, pa_io_event_cb_t cb, void* userdata)
{
    auto* e = new pa_io_event{registryOf(a), fd, PA_IO_EVENT_NULL, cb, userdata};
    registryOf(a)->io.push_back(e);
    ioEnable(e, events);
    return e;
}

void ioFree(pa_io_event* e)
{
    e->dead = true;
    for (QSocketNotifier* n : {e->read, e->write})
        if (n) {
            n->setEnabled(false);
            deleteLaterOrNow(n);
        }
    auto& list = e->registry->io;
    list.erase(std::remove(list.begin(), list.end(), e), list.end());
    if (e->destroy) e->destroy(e->registry->api, e, e->userdata);
    bury(e->registry, e, [](void* p) {
        delete static_cast<pa_io_event*>(p);
        return true;
    });
}

void ioSetDestroy(pa_io_event* e, pa_io_event_destroy_cb_t cb) { e->destroy = cb; }

// ---- Timers -------------------------------------------------------------------------

void timeArm(pa_time_event* e)
{
    if (!e->due) {
        e->timer->stop();
        return;
    }
    const double ms = (double(e->due) - double(pa_rtclock_now())) / 1000.0;
    e->timer->start(std::max(0, int(std::ceil(ms))));
}

void timeRun(pa_time_event* e)
{
    if (e->dead || !e->due) return;
    if (pa_rtclock_now() + 500 < e->due) return timeArm(e);  // woken a little early
    e->due = 0;
    dispatch(e->registry, [&] { e->callback(e->registry->api, e, &e->when, e->userdata); });
}

void timeRestart(pa_time_event* e, const timeval* tv)
{
    e->due = tv ? monotonic(tv) : 0;
    if (tv) e->when = *tv;
    timeArm(e);
}

pa_time_event* timeNew(pa_mainloop_api* a, const timeval* tv, pa_time_event_cb_t cb, void* userdata)
{
    auto* e = new pa_time_event{registryOf(a), 0, {}, cb, userdata};
    e->timer = new QTimer;
    e->timer->setSingleShot(true);
    e->timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(e->timer, &QTimer::timeout, [e] { timeRun(e); });
    registryOf(a)->time.push_back(e);
    timeRestart(e, tv);
    return e;
}

void timeFree(pa_time_event* e)
{
    e->dead = true;
    e->timer->stop();
    deleteLaterOrNow(e->timer);
    auto& list = e->registry->time;
    list.erase(std::remove(list.begin(), list.end(), e), list.end());
    if (e->destroy) e->destroy(e->registry->api, e, e->userdata);
    bury(e->registry, e, [](void* p) {
        delete static_cast<pa_time_event*>(p);
        return true;
    });
}

void timeSetDestroy(pa_time_event* e, pa_time_event_destroy_cb_t cb) { e->destroy = cb; }

// ---- Deferred calls: once in every pass of the loop while enabled ---------------------

void deferPost(pa_defer_event* e);

void deferRun(pa_defer_event* e)
{
    e->posted = false;
    if (e->dead || !e->enabled) return;
    dispatch(e->registry, [&] { e->callback(e->registry->api, e, e->userdata); });
}

void deferPost(pa_defer_event* e)
{
    if (e->posted || !e->enabled || !QCoreApplication::instance()) return;
    e->posted = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [e] {
        deferRun(e);
        if (!e->dead) deferPost(e);
    });
}

void deferEnable(pa_defer_event* e, int on)
{
    e->enabled = on != 0;
    deferPost(e);
}

pa_defer_event* deferNew(pa_mainloop_api* a, pa_defer_event_cb_t cb, void* userdata)
{
    auto* e = new pa_defer_event{registryOf(a), true, false, cb, userdata};
    registryOf(a)->defer.push_back(e);
    deferPost(e);
    return e;
}

void deferFree(pa_defer_event* e)
{
    e->dead = true;
    auto& list = e->registry->defer;
    list.erase(std::remove(list.begin(), list.end(), e), list.end());
    if (e->destroy) e->destroy(e->registry->api, e, e->userdata);
    // A queued run may still name it: it stays until the loop has passed.
    bury(e->registry, e, [](void* p) {
        auto* d = static_cast<pa_defer_event*>(p);
        if (d->posted && !d->registry->closing) return false;
        delete d;
        return true;
    });
}

void deferSetDestroy(pa_defer_event* e, pa_defer_event_destroy_cb_t cb) { e->destroy = cb; }

void quit(pa_mainloop_api*, int) {}

}  // namespace

namespace blinkora {

PulseLoop::PulseLoop()
{
    auto* r = new Registry{&api_, {}, {}, {}, {}};
    api_ = {r,          ioNew,     ioEnable,      ioFree,   ioSetDestroy, timeNew,         timeRestart,
            timeFree,   timeSetDestroy, deferNew, deferEnable, deferFree, deferSetDestroy, quit};
}

PulseLoop::~PulseLoop()
{
    auto* r = registryOf(&api_);
    r->dispatching = 0;
    r->closing = true;
    sweep(r);
    delete r;
}

void PulseLoop::Iterate(int ms)
{
    Registry* r = registryOf(&api_);
    ++iterating_;
    // What is deferred runs first, as in PulseAudio's own loop.
    for (pa_defer_event* e : std::vector<pa_defer_event*>(r->defer))
        if (!e->dead && e->enabled) dispatch(r, [&] { e->callback(r->api, e, e->userdata); });
    std::vector<pa_io_event*> io(r->io);
    std::vector<pollfd> fds;
    for (pa_io_event* e : io)
        fds.push_back({e->fd, short(((e->events & PA_IO_EVENT_INPUT) ? POLLIN : 0) | ((e->events & PA_IO_EVENT_OUTPUT) ? POLLOUT : 0)), 0});
    const pa_usec_t now = pa_rtclock_now();
    double wait = ms;
    for (pa_time_event* e : r->time)
        if (e->due) wait = std::min(wait, e->due > now ? double(e->due - now) / 1000.0 : 0.0);
    dispatch(r, [&] {
        if (::poll(fds.data(), nfds_t(fds.size()), int(std::ceil(wait))) > 0)
            for (std::size_t i = 0; i < fds.size(); ++i) {
                const short got = fds[i].revents;
                if (!got || io[i]->dead) continue;
                const int what = ((got & POLLIN) ? PA_IO_EVENT_INPUT : 0) | ((got & POLLOUT) ? PA_IO_EVENT_OUTPUT : 0) |
                                 ((got & POLLHUP) ? PA_IO_EVENT_HANGUP : 0) | ((got & POLLERR) ? PA_IO_EVENT_ERROR : 0);
                pa_io_event* e = io[i];
                e->callback(r->api, e, e->fd, pa_io_event_flags_t(what), e->userdata);
            }
        for (pa_time_event* e : std::vector<pa_time_event*>(r->time))
            if (!e->dead && e->due && e->due <= pa_rtclock_now() + 500) timeRun(e);
    });
    --iterating_;
}

}  // namespace blinkora
