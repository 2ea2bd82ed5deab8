// Who is at the other end of a loopback connection, asked of the kernel as the web server
// asks it: only an open, connected socket of some process names its owner.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/PeerUser.h"

using namespace blinkora;

namespace {
int listener(sockaddr_in& at)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof at;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &len) != 0)
        return -1;
    return fd;
}

// A process of nobody's connects and sends a request; it closes its end before the
// connection is taken when closeFirst, else it waits until told to go. The connection
// taken, and the child.
std::pair<int, pid_t> connectAsNobody(int server, const sockaddr_in& at, bool closeFirst, int hold[2])
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) ::_exit(98);
        const char request[] = "POST /api/stop HTTP/1.1\r\n\r\n";
        (void)::write(fd, request, sizeof request - 1);
        char c;
        if (closeFirst) {
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
        } else {
            (void)::read(hold[0], &c, 1);
        }
        ::_exit(0);
    }
    if (closeFirst) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    return {::accept(server, nullptr, nullptr), child};
}
}  // namespace

TEST(PeerUserTest, OnlyAnOpenConnectedSocketNamesItsOwner)
{
    sockaddr_in at{};
    const int server = listener(at);
    ASSERT_GE(server, 0);
    // This process's own connection is its user's.
    const int mine = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(mine, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    const int taken = ::accept(server, nullptr, nullptr);
    EXPECT_EQ(LoopbackPeerUser(taken), ::getuid());
    ::close(taken);
    ::close(mine);
    if (::geteuid() != 0) GTEST_SKIP() << "becoming another user needs root";

    int hold[2];
    ASSERT_EQ(::pipe(hold), 0);
    auto [open, waiting] = connectAsNobody(server, at, false, hold);
    EXPECT_EQ(LoopbackPeerUser(open), uid_t(65534));
    (void)::write(hold[1], "x", 1);
    ::waitpid(waiting, nullptr, 0);
    ::close(open);
    // Gone before its connection was taken: what is left of its socket belongs to no
    // process, and its owner reads as root's; it is nobody's to trust.
    for (int i = 0; i < 5; ++i) {
        auto [gone, child] = connectAsNobody(server, at, true, hold);
        EXPECT_EQ(LoopbackPeerUser(gone), std::nullopt) << i;
        ::close(gone);
        (void)child;
    }
    ::close(hold[0]);
    ::close(hold[1]);
    ::close(server);
}
