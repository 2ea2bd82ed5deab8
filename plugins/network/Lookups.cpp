#include "Lookups.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>

#include <chrono>
#include <cstring>

Lookups::Lookups(Done done) : done_(std::move(done)) {}

Lookups::~Lookups()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool Lookups::numeric(const std::string& name, std::uint16_t port, sockaddr_storage& to, socklen_t& length)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) return false;
    std::memcpy(&to, found->ai_addr, found->ai_addrlen);
    length = socklen_t(found->ai_addrlen);
    freeaddrinfo(found);
    return true;
}

void Lookups::ask(std::vector<std::pair<int, std::string>> names, const std::vector<std::uint16_t>& ports, std::uint64_t generation)
{
    {
        std::lock_guard lock(mutex_);
        wanted_.clear();
        for (std::size_t i = 0; i < names.size(); ++i) wanted_.push_back({names[i].first, std::move(names[i].second), ports[i]});
        generation_ = generation;
        fresh_ = true;
        if (!thread_.joinable() && !wanted_.empty()) thread_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
}

void Lookups::run()
{
    // This thread's own resolver settings: each name server asked for a second, twice at
    // most, in place of the system's five seconds, twice (the state is each thread's own).
    res_init();
    _res.retrans = 1;
    _res.retry = 2;
    std::unique_lock lock(mutex_);
    while (!quit_) {
        changed_.wait(lock, [this] { return quit_ || fresh_; });
        if (quit_) return;
        fresh_ = false;
        std::vector<Request> pending = wanted_;
        const std::uint64_t generation = generation_;
        std::vector<Request> unfound;
        while (!pending.empty() && !quit_ && !fresh_) {
            const Request r = pending.front();
            pending.erase(pending.begin());
            lock.unlock();
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_DGRAM;
            addrinfo* found = nullptr;
            sockaddr_storage to{};
            socklen_t length = 0;
            if (getaddrinfo(r.name.c_str(), std::to_string(r.port).c_str(), &hints, &found) == 0 && found) {
                std::memcpy(&to, found->ai_addr, found->ai_addrlen);
                length = socklen_t(found->ai_addrlen);
                freeaddrinfo(found);
            }
            done_(r.key, generation, to, length);
            lock.lock();
            if (length == 0) unfound.push_back(r);
        }
        // What found nothing is asked again a while later, unless new names came meanwhile.
        if (!unfound.empty() && !fresh_ && !quit_ &&
            !changed_.wait_for(lock, std::chrono::milliseconds(kRetryMs), [this] { return quit_ || fresh_; })) {
            wanted_ = unfound;
            fresh_ = true;
        }
    }
}
