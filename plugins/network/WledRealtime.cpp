#include "WledRealtime.h"

#include <algorithm>

std::vector<std::vector<std::uint8_t>> DnrgbPackets(const std::uint8_t* rgb, std::size_t count, std::uint8_t timeout)
{
    std::vector<std::vector<std::uint8_t>> packets;
    std::size_t start = 0;
    do {
        const std::size_t n = std::min(kDnrgbMaxLeds, count - start);
        std::vector<std::uint8_t> p(4 + 3 * n);
        p[0] = 4;  // DNRGB
        p[1] = timeout;
        p[2] = std::uint8_t(start >> 8);
        p[3] = std::uint8_t(start);
        std::copy(rgb + 3 * start, rgb + 3 * (start + n), p.begin() + 4);
        packets.push_back(std::move(p));
        start += n;
    } while (start < count);
    return packets;
}
