#include "Ddp.h"

#include <algorithm>

namespace {
constexpr std::uint8_t kVersion1 = 0x40;  // flags: version 1 in the top two bits
constexpr std::uint8_t kPush = 0x01;
constexpr std::uint8_t kRgb8 = 0x0B;      // data type: RGB (001), 8 bits a value (011)
constexpr std::uint8_t kDefaultOutput = 1;  // destination: the default output device
}  // namespace

std::vector<std::vector<std::uint8_t>> DdpPackets(const std::uint8_t* rgb, std::size_t count, std::uint8_t& sequence)
{
    const std::size_t bytes = count * 3;
    std::vector<std::vector<std::uint8_t>> packets;
    std::size_t offset = 0;
    do {
        const std::size_t length = std::min(kDdpMaxData, bytes - offset);
        const bool last = offset + length >= bytes;
        sequence = std::uint8_t(sequence % 15 + 1);
        std::vector<std::uint8_t> p(10 + length);
        p[0] = std::uint8_t(kVersion1 | (last ? kPush : 0));
        p[1] = sequence;
        p[2] = kRgb8;
        p[3] = kDefaultOutput;
        for (int i = 0; i < 4; ++i) p[std::size_t(4 + i)] = std::uint8_t(offset >> (24 - 8 * i));
        p[8] = std::uint8_t(length >> 8);
        p[9] = std::uint8_t(length);
        std::copy(rgb + offset, rgb + offset + length, p.begin() + 10);
        packets.push_back(std::move(p));
        offset += length;
    } while (offset < bytes);
    return packets;
}
