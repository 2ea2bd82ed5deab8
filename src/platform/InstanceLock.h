#pragma once
// One Blinkora per user: a lock on blinkora.lock in the user's runtime folder
// ($XDG_RUNTIME_DIR), held for the whole run, so that a second start sees the first even
// while the session bus is gone (and two programs never open one port).
#include <QString>

namespace blinkora {

class InstanceLock {
public:
    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    // Takes the lock; false when another instance holds it. When the lock file cannot be
    // made at all the start goes on (said once on standard error), as before there was one.
    bool Take();
    static QString Path();

private:
    int fd_ = -1;
};

}  // namespace blinkora
