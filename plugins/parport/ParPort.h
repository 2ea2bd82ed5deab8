#pragma once
// The parallel port's data register through the kernel's ppdev interface: LED k of a
// format is data bit k - 1 ("1" lit); positions past 8 are ignored. The port is opened
// and claimed once and written once a state.
#include <cstdint>
#include <string>

// The device calls, which tests replace.
struct PortOps {
    int (*open)(const char* path);
    int (*claim)(int fd);
    int (*write)(int fd, std::uint8_t data);
    void (*release)(int fd);
    void (*close)(int fd);
};
const PortOps& RealPortOps();

std::uint8_t DataByte(const char* format);

class ParPort {
public:
    explicit ParPort(std::string device, const PortOps& ops = RealPortOps()) : device_(std::move(device)), ops_(ops) {}
    ~ParPort();
    ParPort(const ParPort&) = delete;
    ParPort& operator=(const ParPort&) = delete;

    // Writes the state; false when the port cannot be used (why() says why, for the
    // user: the device missing, no permission, or another driver holding it).
    bool Write(const char* format);
    const std::string& why() const { return why_; }

private:
    bool ready();
    std::string device_;
    PortOps ops_;
    int fd_ = -1;
    bool claimed_ = false;
    std::string why_;
};
