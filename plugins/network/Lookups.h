#pragma once
// Receivers' names looked up on a thread of the plug-in's own, never in a call of the host's:
// a name that takes its time (no name server answers, a .local name nobody announces) holds
// up neither a state nor the program's start. An address written as numbers needs nobody
// and is taken at once. Each lookup has a short time of its own (the name server asked once
// a second, twice); a name that finds no address is asked again now and then, without a word.
#include <sys/socket.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Lookups {
public:
    // Told on the lookups' thread, with no lock of its own held: the request's key and
    // generation, and its address (length 0: none found).
    using Done = std::function<void(int key, std::uint64_t generation, const sockaddr_storage& to, socklen_t length)>;
    explicit Lookups(Done done);
    // Waits for a lookup under way (bounded by its own time) and ends the thread.
    ~Lookups();
    Lookups(const Lookups&) = delete;
    Lookups& operator=(const Lookups&) = delete;

    // Looks name up for port under key, in place of every earlier request of any key (the
    // receivers are looked up anew with each change of the settings).
    void ask(std::vector<std::pair<int, std::string>> names, const std::vector<std::uint16_t>& ports, std::uint64_t generation);
    // An address written as numbers ("10.0.0.5", "::1"), without asking anyone; false for a name.
    static bool numeric(const std::string& name, std::uint16_t port, sockaddr_storage& to, socklen_t& length);
    // A name that found no address is asked again this long after.
    static constexpr int kRetryMs = 10000;

private:
    struct Request {
        int key;
        std::string name;
        std::uint16_t port;
    };
    void run();
    Done done_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Request> wanted_;
    std::uint64_t generation_ = 0;
    bool fresh_ = false;
    bool quit_ = false;
    std::thread thread_;
};
