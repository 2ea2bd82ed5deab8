// The pixel protocols' packets, byte for byte, with the expected bytes worked out from the
// protocols' definitions: DDP's 10-byte header (flags, sequence, data type, destination,
// offset and length big-endian), WLED's DNRGB (protocol 4, timeout, start index), and
// E1.31 carrying three channels a LED across universes.
#include "../../plugins/network/Ddp.h"
#include "../../plugins/network/Dmx.h"
#include "../../plugins/network/WledRealtime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// LED k (from 1) is R = k & 0xff, G = k >> 8, B = 0x5a: every LED's bytes tell it apart.
std::vector<std::uint8_t> leds(std::size_t count)
{
    std::vector<std::uint8_t> rgb;
    for (std::size_t k = 1; k <= count; ++k) rgb.insert(rgb.end(), {std::uint8_t(k), std::uint8_t(k >> 8), 0x5a});
    return rgb;
}
std::vector<std::uint8_t> led(std::size_t k) { return {std::uint8_t(k), std::uint8_t(k >> 8), 0x5a}; }
std::vector<std::uint8_t> bytes(const std::vector<std::uint8_t>& p, std::size_t at, std::size_t n)
{
    return {p.begin() + long(at), p.begin() + long(at + n)};
}
}  // namespace

TEST(PixelPackets, DdpSplitsAStateAt480LedsAndPushesOnTheLast)
{
    const auto rgb = leds(481);
    std::uint8_t sequence = 0;
    const auto p = DdpPackets(rgb.data(), 481, sequence);
    ASSERT_EQ(p.size(), 2u);
    // Version 1 (01 in the top bits), no push; sequence 1; RGB of 8 bits (001 011);
    // destination 1; offset 0; 1,440 bytes.
    EXPECT_EQ(bytes(p[0], 0, 10), (std::vector<std::uint8_t>{0x40, 0x01, 0x0B, 0x01, 0, 0, 0, 0, 0x05, 0xA0}));
    EXPECT_EQ(p[0].size(), 10u + 1440);
    EXPECT_EQ(bytes(p[0], 10 + 1437, 3), led(480));
    // The last: push; sequence 2; at byte 1,440 (0x5A0); 3 bytes: LED 481.
    EXPECT_EQ(bytes(p[1], 0, 10), (std::vector<std::uint8_t>{0x41, 0x02, 0x0B, 0x01, 0, 0, 0x05, 0xA0, 0x00, 0x03}));
    EXPECT_EQ(bytes(p[1], 10, 3), led(481));
    EXPECT_EQ(sequence, 2);
    // 4,096 LEDs in nine packets, the sequence running 15 then 1 again, push on the ninth only.
    const auto big = leds(4096);
    sequence = 13;
    const auto nine = DdpPackets(big.data(), 4096, sequence);
    ASSERT_EQ(nine.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(nine[i][0], i == 8 ? 0x41 : 0x40) << i;
        EXPECT_EQ(nine[i][1], std::uint8_t((13 + i) % 15 + 1)) << i;
    }
    EXPECT_EQ(nine[8].size(), 10u + 12288 - 8 * 1440);
    // No LED: one header with the push.
    const auto none = DdpPackets(nullptr, 0, sequence);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(bytes(none[0], 0, 10), (std::vector<std::uint8_t>{0x41, std::uint8_t(sequence), 0x0B, 0x01, 0, 0, 0, 0, 0, 0}));
}

TEST(PixelPackets, DnrgbCarries489LedsAPacketFromTheirStartIndex)
{
    const auto rgb = leds(600);
    const auto p = DnrgbPackets(rgb.data(), 600, 3);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(bytes(p[0], 0, 4), (std::vector<std::uint8_t>{4, 3, 0x00, 0x00}));
    EXPECT_EQ(p[0].size(), 4u + 489 * 3);
    EXPECT_EQ(bytes(p[0], 4, 3), led(1));
    // The second from LED 490, index 489 (0x01E9).
    EXPECT_EQ(bytes(p[1], 0, 4), (std::vector<std::uint8_t>{4, 3, 0x01, 0xE9}));
    EXPECT_EQ(p[1].size(), 4u + 111 * 3);
    EXPECT_EQ(bytes(p[1], 4, 3), led(490));
    EXPECT_EQ(DnrgbPackets(rgb.data(), 600, 255)[1][1], 255);  // the hold of a regular end
}

TEST(PixelPackets, E131PixelsRunOnIntoTheNextUniverse)
{
    const auto rgb = leds(171);
    // 510 channels a universe: LEDs 1 … 170 in the first, LED 171 begins the second.
    const auto u = PixelUniverses(rgb.data(), 171, 510);
    ASSERT_EQ(u.size(), 2u);
    ASSERT_EQ(u[0].size(), 510u);
    EXPECT_EQ(bytes(u[0], 507, 3), led(170));
    EXPECT_EQ(u[1], led(171));
    const std::array<std::uint8_t, 16> cid{};
    const auto second = E131Packet(cid, "x", 100, 7, 2, u[1]);
    EXPECT_EQ(bytes(second, 113, 2), (std::vector<std::uint8_t>{0x00, 0x02}));  // universe 2
    EXPECT_EQ(bytes(second, 123, 2), (std::vector<std::uint8_t>{0x00, 0x04}));  // start code and 3 slots
    EXPECT_EQ(bytes(second, 125, 4), (std::vector<std::uint8_t>{0x00, 171, 0, 0x5a}));
    const auto first = E131Packet(cid, "x", 100, 7, 1, u[0]);
    EXPECT_EQ(bytes(first, 123, 2), (std::vector<std::uint8_t>{0x01, 0xFF}));  // 511 values
    EXPECT_EQ(first.size(), 126u + 510);
    // 512 channels: LED 171's red and green end the first universe, its blue begins the next.
    const auto packed = PixelUniverses(rgb.data(), 171, 512);
    ASSERT_EQ(packed.size(), 2u);
    EXPECT_EQ(bytes(packed[0], 510, 2), (std::vector<std::uint8_t>{171, 0}));
    EXPECT_EQ(packed[1], (std::vector<std::uint8_t>{0x5a}));
}
