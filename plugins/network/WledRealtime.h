#pragma once
// WLED's realtime UDP, in its DNRGB form (protocol 4): the colours of up to 489 LEDs a
// packet from a start index, with the seconds WLED waits after the last packet before it
// goes back to its own effects.
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr std::uint16_t kWledPort = 21324;
inline constexpr std::size_t kDnrgbMaxLeds = 489;
// While running: a few seconds, so that a controller whose sender died goes back to its
// own effects soon (the state is sent again every second). The last packet of a regular
// end holds the state: WLED takes 255 as "no timeout".
inline constexpr std::uint8_t kWledTimeout = 3;
inline constexpr std::uint8_t kWledHold = 255;

// The packets of one state of count LEDs (rgb: 3 bytes a LED).
std::vector<std::vector<std::uint8_t>> DnrgbPackets(const std::uint8_t* rgb, std::size_t count, std::uint8_t timeout);
