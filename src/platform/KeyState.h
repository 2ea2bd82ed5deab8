#pragma once
// Which keys and mouse buttons went down anywhere on the desktop: in an X11 session
// XInput2 raw key and button events on the root window, read on an X connection of our own
// so that they are seen whichever window has the focus; in a Wayland session and without a
// display the kernel's input devices (KernelKeys). Each code remembers that it went down until it is
// asked for (WentDown), as the keyboard mode's poll expects.
#include <QObject>
#include <QString>
#include <array>

class QSocketNotifier;

namespace blinkora {

class KeyState : public QObject {
    Q_OBJECT
public:
    static KeyState& instance();
    ~KeyState() override;

    // Opens the source the first time; false when there is no X display or it lacks
    // XInput 2.2, or no input device can be read (then errorText() says why).
    bool Open();
    // The kernel's devices are read from folder, their keys in layout (empty: the
    // system's); set before the first Open.
    void UseKernelDevices(const QString& folder, const QString& layout);
    // Whether the kernel's devices are the source: a Wayland session, or no display.
    static bool WantsKernelDevices();
    // The source in use, for people ("XInput2 (X11)", "jádro (/dev/input)"); empty before
    // one is open.
    QString SourceName() const;
    const QString& errorText() const { return error_; }
    // Listens to the desktop's keys and buttons, or stops listening.
    void SetListening(bool on);
    // Takes in the desktop's events that have arrived but not yet been read.
    void Update();
    // Forgets every key that went down so far.
    void Clear();
    // True when the key with virtual-key code vk (1…255) went down since it was last
    // asked for; asking clears it.
    bool WentDown(int vk);
    // Records that vk went down.
    void Press(int vk);

    // For tests: forget the connection state; simulated keys come only from Press, as if
    // a display were open.
    void ResetForTesting(bool simulated);

private:
    KeyState() = default;
    void drain();

    void* display_ = nullptr;
    class KernelKeys* kernel_ = nullptr;
    QString kernelFolder_ = "/dev/input";
    QString kernelLayout_;
    int xiOpcode_ = 0;
    unsigned numLockMask_ = 0;
    bool listening_ = false;
    bool opened_ = false;
    bool simulated_ = false;
    QSocketNotifier* notifier_ = nullptr;
    QString error_;
    std::array<bool, 256> down_{};
};

}  // namespace blinkora
