#pragma once
// Keys and mouse buttons from the kernel's input devices (the event* files of a folder,
// /dev/input by default), for Wayland sessions, where an X client hears keys only while
// its own window has the focus, and for the run without a display. Key-down events become
// the Windows key codes of the KEY lines through the user's keyboard layout (xkbcommon),
// exactly as the X key codes do; keyboards and mice that come and go are followed. Only
// the codes of keys that went down are used: nothing typed is kept.
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>

#include "VirtualKeys.h"

class QFileSystemWatcher;
class QSocketNotifier;

namespace blinkora {

class KernelKeys : public QObject {
    Q_OBJECT
public:
    // press gets each code (the generic code, then a left/right one) as it goes down.
    // layout names the keyboard layout ("cz", "de(nodeadkeys)"); empty is the system's.
    KernelKeys(const QString& folder, const QString& layout, std::function<void(int)> press, QObject* parent = nullptr);
    ~KernelKeys() override;

    // Opens every readable device of the folder and follows the ones that come and go,
    // also when none is there yet or the folder itself comes later; false when none can
    // be read now (errorText says why and how to get the right).
    bool Open();
    const QString& errorText() const { return error_; }
    int DeviceCount() const { return int(devices_.size()); }

    // Reads what has arrived on every device (a poll's last look before it counts).
    void Poll();
    // The codes of an evdev key or button code (KEY_A, BTN_LEFT, …) in the layout.
    VirtualKeys Map(unsigned code) const;

private:
    struct Device;
    void scan();
    bool addDevice(const QString& path, QString* why);
    void removeDevice(const QString& path);
    void read(Device& device);
    void watchUdev();

    QString folder_;
    std::function<void(int)> press_;
    void* xkbContext_ = nullptr;
    void* xkbKeymap_ = nullptr;
    bool numLock_ = false;
    QMap<QString, Device*> devices_;
    QFileSystemWatcher* watcher_ = nullptr;
    void* udev_ = nullptr;
    void* udevMonitor_ = nullptr;
    QSocketNotifier* udevNotifier_ = nullptr;
    QString error_;
};

}  // namespace blinkora
