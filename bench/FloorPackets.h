#pragma once
// The packets of one state as the floors send them: PACKETS datagrams of BYTES bytes to
// 127.0.0.1:PORT, written with one call (as the network plug-in does).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

class FloorPackets {
public:
    FloorPackets(int packets, int bytes, int port)
        : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)),
          data_(std::size_t(packets), std::vector<char>(std::size_t(bytes), 1)), iov_(data_.size()), msgs_(data_.size())
    {
        to_.sin_family = AF_INET;
        to_.sin_port = htons(std::uint16_t(port));
        to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (std::size_t i = 0; i < data_.size(); ++i) {
            iov_[i] = {data_[i].data(), data_[i].size()};
            msgs_[i].msg_hdr.msg_name = &to_;
            msgs_[i].msg_hdr.msg_namelen = sizeof to_;
            msgs_[i].msg_hdr.msg_iov = &iov_[i];
            msgs_[i].msg_hdr.msg_iovlen = 1;
        }
    }
    ~FloorPackets() { ::close(fd_); }
    FloorPackets(const FloorPackets&) = delete;
    FloorPackets& operator=(const FloorPackets&) = delete;
    // One state: its first byte changed, as a new state's would be.
    void Send()
    {
        data_[0][0] ^= 1;
        ::sendmmsg(fd_, msgs_.data(), unsigned(msgs_.size()), 0);
    }

private:
    int fd_;
    sockaddr_in to_{};
    std::vector<std::vector<char>> data_;
    std::vector<iovec> iov_;
    std::vector<mmsghdr> msgs_;
};
