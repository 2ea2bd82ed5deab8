#pragma once
// WLED controllers on the local network, found by their mDNS announcement (_wled._tcp)
// through Avahi's client library, the desktop's own service discovery: browsed on a thread
// of Avahi's own from the first time someone asks, each one resolved to its IPv4 address.
// Without an avahi-daemon (or its system bus) problem() says why, and the controller that
// comes later is still found.
#include <string>
#include <vector>

struct FoundController {
    std::string name;     // the service's name, as the controller announces itself ("WLED-Kitchen")
    std::string host;     // its host name ("wled-kitchen.local")
    std::string address;  // its address ("192.168.1.50")
};

class Discovery {
public:
    Discovery();
    ~Discovery();
    Discovery(const Discovery&) = delete;
    Discovery& operator=(const Discovery&) = delete;
    // Starts browsing, once; safe to call again.
    void start();
    std::vector<FoundController> found() const;
    // Why nothing can be found now, or empty.
    std::string problem() const;

    struct Impl;

private:
    Impl* d_;
};
