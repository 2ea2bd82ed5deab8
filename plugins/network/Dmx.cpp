#include "Dmx.h"

#include <algorithm>
#include <cstring>

namespace {
void put16(std::vector<std::uint8_t>& p, std::size_t at, std::uint16_t v)
{
    p[at] = std::uint8_t(v >> 8);
    p[at + 1] = std::uint8_t(v);
}
}  // namespace

std::vector<std::uint8_t> DmxSlots(const char* format)
{
    const std::size_t n = std::min<std::size_t>(std::max<std::size_t>(std::strlen(format), 1), 512);
    std::vector<std::uint8_t> slots(n, 0);
    for (std::size_t k = 0; k < n && format[k]; ++k) slots[k] = format[k] == '1' ? 255 : 0;
    return slots;
}

std::vector<std::vector<std::uint8_t>> DmxUniverses(const char* format)
{
    const std::size_t leds = std::max<std::size_t>(std::strlen(format), 1);
    std::vector<std::vector<std::uint8_t>> universes;
    for (std::size_t first = 0; first < leds; first += 512) {
        std::vector<std::uint8_t> slots(std::min<std::size_t>(leds - first, 512), 0);
        for (std::size_t k = 0; k < slots.size() && format[first + k]; ++k) slots[k] = format[first + k] == '1' ? 255 : 0;
        universes.push_back(std::move(slots));
    }
    return universes;
}

std::vector<std::vector<std::uint8_t>> PixelUniverses(const std::uint8_t* rgb, std::size_t count,
                                                      std::size_t channelsPerUniverse)
{
    const std::size_t bytes = count * 3, per = std::clamp<std::size_t>(channelsPerUniverse, 1, 512);
    if (bytes == 0) return {{0}};
    std::vector<std::vector<std::uint8_t>> universes;
    for (std::size_t first = 0; first < bytes; first += per)
        universes.emplace_back(rgb + first, rgb + std::min(bytes, first + per));
    return universes;
}

std::vector<std::uint8_t> E131SyncPacket(const std::array<std::uint8_t, 16>& cid, std::uint8_t sequence,
                                         std::uint16_t syncUniverse)
{
    std::vector<std::uint8_t> p(49, 0);
    // Root layer, as in a data packet but for its vector.
    put16(p, 0, 0x0010);
    static const char id[12] = {'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};
    std::memcpy(&p[4], id, 12);
    put16(p, 16, std::uint16_t(0x7000 | (49 - 16)));
    p[21] = 0x08;  // VECTOR_ROOT_E131_EXTENDED
    std::copy(cid.begin(), cid.end(), p.begin() + 22);
    // Framing layer: the sequence number and the synchronisation address.
    put16(p, 38, std::uint16_t(0x7000 | (49 - 38)));
    p[43] = 0x01;  // VECTOR_E131_EXTENDED_SYNCHRONIZATION
    p[44] = sequence;
    put16(p, 45, syncUniverse);
    return p;
}

std::vector<std::uint8_t> E131Packet(const std::array<std::uint8_t, 16>& cid, const std::string& sourceName,
                                     std::uint8_t priority, std::uint8_t sequence, std::uint16_t universe,
                                     const std::vector<std::uint8_t>& slots, std::uint16_t syncUniverse)
{
    const std::size_t length = 126 + slots.size();
    std::vector<std::uint8_t> p(length, 0);
    // Root layer.
    put16(p, 0, 0x0010);
    static const char id[12] = {'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};
    std::memcpy(&p[4], id, 12);
    put16(p, 16, std::uint16_t(0x7000 | (length - 16)));
    p[21] = 0x04;  // VECTOR_ROOT_E131_DATA
    std::copy(cid.begin(), cid.end(), p.begin() + 22);
    // Framing layer.
    put16(p, 38, std::uint16_t(0x7000 | (length - 38)));
    p[43] = 0x02;  // VECTOR_E131_DATA_PACKET
    std::memcpy(&p[44], sourceName.data(), std::min<std::size_t>(sourceName.size(), 63));
    p[108] = std::min<std::uint8_t>(priority, 200);
    put16(p, 109, syncUniverse);
    p[111] = sequence;
    put16(p, 113, universe);
    // DMP layer.
    put16(p, 115, std::uint16_t(0x7000 | (length - 115)));
    p[117] = 0x02;  // VECTOR_DMP_SET_PROPERTY
    p[118] = 0xa1;
    put16(p, 121, 0x0001);
    put16(p, 123, std::uint16_t(slots.size() + 1));
    p[125] = 0x00;  // DMX start code
    std::copy(slots.begin(), slots.end(), p.begin() + 126);
    return p;
}

std::vector<std::uint8_t> ArtDmxPacket(std::uint8_t sequence, std::uint16_t universe,
                                       const std::vector<std::uint8_t>& slots)
{
    std::size_t data = std::max<std::size_t>(slots.size(), 2);
    data += data % 2;
    std::vector<std::uint8_t> p(18 + data, 0);
    std::memcpy(&p[0], "Art-Net", 8);
    p[8] = 0x00;  // OpDmx 0x5000, low byte first
    p[9] = 0x50;
    p[11] = 14;  // protocol version 14
    p[12] = sequence;
    p[14] = std::uint8_t(universe & 0xff);         // SubUni
    p[15] = std::uint8_t((universe >> 8) & 0x7f);  // Net
    put16(p, 16, std::uint16_t(data));
    std::copy(slots.begin(), slots.end(), p.begin() + 18);
    return p;
}

std::string E131Multicast(std::uint16_t universe)
{
    return "239.255." + std::to_string(universe >> 8) + "." + std::to_string(universe & 0xff);
}
