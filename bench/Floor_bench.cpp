// The floor under the cost of a state: a Qt event loop whose timer wakes 100 times a
// second and writes the packets of one state with one call (as the network plug-in does),
// and nothing else. Runs until SIGTERM.
//   bench_floor PACKETS BYTES [PORT]     PACKETS datagrams of BYTES bytes to 127.0.0.1:PORT
#include <QCoreApplication>
#include <QTimer>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int packets = argc > 1 ? std::atoi(argv[1]) : 1;
    const int bytes = argc > 2 ? std::atoi(argv[2]) : 134;
    const int port = argc > 3 ? std::atoi(argv[3]) : 5568;
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(std::uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<std::vector<char>> data(std::size_t(packets), std::vector<char>(std::size_t(bytes), 1));
    std::vector<iovec> iov(data.size());
    std::vector<mmsghdr> msgs(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        iov[i] = {data[i].data(), data[i].size()};
        msgs[i].msg_hdr.msg_name = &to;
        msgs[i].msg_hdr.msg_namelen = sizeof to;
        msgs[i].msg_hdr.msg_iov = &iov[i];
        msgs[i].msg_hdr.msg_iovlen = 1;
    }
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        data[0][0] ^= 1;
        ::sendmmsg(fd, msgs.data(), unsigned(msgs.size()), 0);
    });
    tick.start(10);
    const int code = app.exec();
    ::close(fd);
    return code;
}
