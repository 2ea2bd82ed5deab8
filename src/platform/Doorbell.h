#pragma once
// One thread sleeps until another rings: a futex on one word, nothing else. Rung while
// nobody sleeps, the next Wait returns at once (a ring is never lost; several rings before
// a Wait are one). Unlike a condition variable it takes no mutex on the way out, and unlike
// the standard library's semaphore it never spins or yields before it sleeps: a thread
// woken for every state costs two system calls a state, one to ring and one to sleep.
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace blinkora {

class Doorbell {
public:
    void Ring()
    {
        rung_.store(1, std::memory_order_release);
        ::syscall(SYS_futex, &rung_, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }
    void Wait()
    {
        while (rung_.exchange(0, std::memory_order_acquire) == 0)
            ::syscall(SYS_futex, &rung_, FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0);
    }

private:
    std::atomic<int> rung_{0};
};

}  // namespace blinkora
