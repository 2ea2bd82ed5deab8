#pragma once
// DDP, the Distributed Display Protocol (3waylabs), as WLED, xLights-driven controllers and
// most pixel software take it: RGB data in packets of at most 480 LEDs (1,440 bytes), each
// with a 10-byte header, the last of a state with the PUSH flag so that the receiver shows
// the whole state at once.
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr std::uint16_t kDdpPort = 4048;
inline constexpr std::size_t kDdpMaxData = 1440;

// The packets of one state of count LEDs (rgb: 3 bytes a LED). sequence is the number of
// the last packet sent (0 before the first): each packet takes the next, 1 … 15 and round
// again, and sequence is left at the last one.
std::vector<std::vector<std::uint8_t>> DdpPackets(const std::uint8_t* rgb, std::size_t count, std::uint8_t& sequence);
