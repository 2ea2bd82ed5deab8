#include "Discovery.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

#include <algorithm>
#include <mutex>

struct Discovery::Impl {
    mutable std::mutex lock;
    std::vector<FoundController> found;
    std::string problem;
    AvahiThreadedPoll* poll = nullptr;
    AvahiClient* client = nullptr;
    AvahiServiceBrowser* browser = nullptr;

    void setProblem(const std::string& why)
    {
        std::lock_guard<std::mutex> guard(lock);
        problem = why;
    }
};

namespace {

using Impl = Discovery::Impl;

void resolved(AvahiServiceResolver* r, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event, const char* name, const char*,
              const char*, const char* host, const AvahiAddress* address, uint16_t, AvahiStringList*, AvahiLookupResultFlags,
              void* userdata)
{
    auto* d = static_cast<Impl*>(userdata);
    if (event == AVAHI_RESOLVER_FOUND && address) {
        char text[AVAHI_ADDRESS_STR_MAX];
        avahi_address_snprint(text, sizeof text, address);
        std::lock_guard<std::mutex> guard(d->lock);
        auto at = std::find_if(d->found.begin(), d->found.end(), [&](const FoundController& c) { return c.name == name; });
        FoundController c{name, host ? host : "", text};
        if (at == d->found.end())
            d->found.push_back(c);
        else
            *at = c;
        std::sort(d->found.begin(), d->found.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    }
    avahi_service_resolver_free(r);
}

void browsed(AvahiServiceBrowser* b, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event, const char* name,
             const char* type, const char* domain, AvahiLookupResultFlags, void* userdata)
{
    auto* d = static_cast<Impl*>(userdata);
    if (event == AVAHI_BROWSER_NEW) {
        // Resolved to an IPv4 address: what the controllers and the plug-in's packets use.
        avahi_service_resolver_new(avahi_service_browser_get_client(b), interface, protocol, name, type, domain, AVAHI_PROTO_INET,
                                   AvahiLookupFlags(0), resolved, d);
    } else if (event == AVAHI_BROWSER_REMOVE) {
        std::lock_guard<std::mutex> guard(d->lock);
        d->found.erase(std::remove_if(d->found.begin(), d->found.end(), [&](const FoundController& c) { return c.name == name; }),
                       d->found.end());
    } else if (event == AVAHI_BROWSER_FAILURE) {
        d->setProblem(avahi_strerror(avahi_client_errno(avahi_service_browser_get_client(b))));
    }
}

void clientChanged(AvahiClient* c, AvahiClientState state, void* userdata)
{
    auto* d = static_cast<Impl*>(userdata);
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
        d->setProblem({});
        if (!d->browser)
            d->browser = avahi_service_browser_new(c, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, "_wled._tcp", nullptr,
                                                   AvahiLookupFlags(0), browsed, d);
        break;
    case AVAHI_CLIENT_CONNECTING:
        // No daemon yet: the client waits for one (AVAHI_CLIENT_NO_FAIL).
        d->setProblem(avahi_strerror(AVAHI_ERR_NO_DAEMON));
        break;
    case AVAHI_CLIENT_FAILURE:
        d->setProblem(avahi_strerror(avahi_client_errno(c)));
        break;
    default:
        break;
    }
}

}  // namespace

Discovery::Discovery() : d_(new Impl) {}

Discovery::~Discovery()
{
    if (d_->poll) avahi_threaded_poll_stop(d_->poll);
    if (d_->browser) avahi_service_browser_free(d_->browser);
    if (d_->client) avahi_client_free(d_->client);
    if (d_->poll) avahi_threaded_poll_free(d_->poll);
    delete d_;
}

void Discovery::start()
{
    if (d_->poll) return;
    d_->poll = avahi_threaded_poll_new();
    if (!d_->poll) {
        d_->setProblem(avahi_strerror(AVAHI_ERR_NO_MEMORY));
        return;
    }
    int error = 0;
    avahi_threaded_poll_lock(d_->poll);
    d_->client = avahi_client_new(avahi_threaded_poll_get(d_->poll), AVAHI_CLIENT_NO_FAIL, clientChanged, d_, &error);
    avahi_threaded_poll_unlock(d_->poll);
    if (!d_->client) {
        d_->setProblem(avahi_strerror(error));
        return;
    }
    avahi_threaded_poll_start(d_->poll);
}

std::vector<FoundController> Discovery::found() const
{
    std::lock_guard<std::mutex> guard(d_->lock);
    return d_->found;
}

std::string Discovery::problem() const
{
    std::lock_guard<std::mutex> guard(d_->lock);
    return d_->problem;
}
