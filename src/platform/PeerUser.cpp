#include "PeerUser.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace blinkora {
namespace {

// An address and port of either family, IPv4-mapped IPv6 addresses taken as the IPv4
// ones they are (a dual-stack listener sees an IPv4 client so; its socket is IPv4).
struct Endpoint {
    int family = AF_UNSPEC;
    std::uint32_t addr[4] = {};
    std::uint16_t port = 0;  // network order
};

std::optional<Endpoint> endpointOf(const sockaddr_storage& ss)
{
    Endpoint e;
    if (ss.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(ss);
        e.family = AF_INET;
        e.addr[0] = in.sin_addr.s_addr;
        e.port = in.sin_port;
        return e;
    }
    if (ss.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(ss);
        e.port = in6.sin6_port;
        if (IN6_IS_ADDR_V4MAPPED(&in6.sin6_addr)) {
            e.family = AF_INET;
            std::memcpy(&e.addr[0], in6.sin6_addr.s6_addr + 12, 4);
        } else {
            e.family = AF_INET6;
            std::memcpy(e.addr, in6.sin6_addr.s6_addr, 16);
        }
        return e;
    }
    return std::nullopt;
}

bool isLoopback(const Endpoint& e)
{
    if (e.family == AF_INET) return (ntohl(e.addr[0]) >> 24) == 127;
    in6_addr a;
    std::memcpy(a.s6_addr, e.addr, 16);
    return IN6_IS_ADDR_LOOPBACK(&a);
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::optional<uid_t> LoopbackPeerUser(int fd)
{
    sockaddr_storage peerAddr{}, localAddr{};
    socklen_t peerLen = sizeof peerAddr, localLen = sizeof localAddr;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peerAddr), &peerLen) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&localAddr), &localLen) != 0)
        return std::nullopt;
    const auto peer = endpointOf(peerAddr);
    const auto local = endpointOf(localAddr);
    if (!peer || !local || peer->family != local->family || !isLoopback(*peer)) return std::nullopt;

    // The connecting socket is the one whose own end is the peer's and whose far end is
    // ours: looked up exactly, not from a dump of every socket.
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST;
    ask.header.nlmsg_seq = 1;
    ask.request.sdiag_family = std::uint8_t(peer->family);
    ask.request.sdiag_protocol = IPPROTO_TCP;
    // Only a socket that is connected and open in some process has an owner to trust: a
    // client gone before we took its connection leaves a closing or TIME_WAIT record that
    // belongs to no process, whose owner reads as uid 0.
    ask.request.idiag_states = 1u << TCP_ESTABLISHED;
    ask.request.id.idiag_sport = peer->port;
    ask.request.id.idiag_dport = local->port;
    std::memcpy(ask.request.id.idiag_src, peer->addr, sizeof peer->addr);
    std::memcpy(ask.request.id.idiag_dst, local->addr, sizeof local->addr);
    ask.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    ask.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

    const Fd diag(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (diag.get() < 0) return std::nullopt;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(diag.get(), &ask, sizeof ask, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) !=
        ssize_t(sizeof ask))
        return std::nullopt;
    alignas(nlmsghdr) char reply[8192];
    const ssize_t n = ::recv(diag.get(), reply, sizeof reply, 0);
    if (n <= 0) return std::nullopt;
    int left = int(n);
    for (auto* h = reinterpret_cast<nlmsghdr*>(reply); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
        if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY || h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) break;
        const auto* msg = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
        if (msg->id.idiag_sport == peer->port && msg->id.idiag_dport == local->port && msg->idiag_state == TCP_ESTABLISHED &&
            msg->idiag_inode != 0)
            return uid_t(msg->idiag_uid);
    }
    return std::nullopt;
}

}  // namespace blinkora
