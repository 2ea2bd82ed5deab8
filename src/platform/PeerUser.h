#pragma once
// Who is at the other end of a TCP connection that came in over this machine's loopback:
// the kernel's socket table says which user owns the connecting socket (sock_diag, as
// `ss -e` shows it). Nothing else on the connection can be trusted for that.
#include <sys/types.h>

#include <optional>

namespace blinkora {

// The user owning the other end of the connected TCP socket fd; none when that end is not
// a loopback address of this machine, is no longer an open, connected socket of some
// process, or the kernel does not tell.
std::optional<uid_t> LoopbackPeerUser(int fd);

}  // namespace blinkora
