#pragma once
// LED states as DMX frames for lighting networks: LED k is slot k, 255 lit and 0 dark,
// sent as E1.31 (sACN) data packets or as Art-Net ArtDmx packets.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

std::vector<std::uint8_t> DmxSlots(const char* format);
// Every LED's slot, 512 to a universe: LED 513 is slot 1 of the second universe. An empty
// state is one universe of one dark slot.
std::vector<std::vector<std::uint8_t>> DmxUniverses(const char* format);

// The colours of count LEDs (rgb: 3 bytes a LED) as the slots of universes for pixel
// controllers: three channels a LED, channelsPerUniverse of them in each universe (510 is
// 170 LEDs; with 512 a LED may run on into the next universe). No LED is one universe of
// one slot 0.
std::vector<std::vector<std::uint8_t>> PixelUniverses(const std::uint8_t* rgb, std::size_t count,
                                                      std::size_t channelsPerUniverse);

// An E1.31 data packet for universe (1 … 63999) with the slots, from the source cid
// (16 bytes) and name, at priority (0 … 200), with sequence number sequence; with a
// synchronisation universe, receivers hold the data until its synchronisation packet.
std::vector<std::uint8_t> E131Packet(const std::array<std::uint8_t, 16>& cid, const std::string& sourceName,
                                     std::uint8_t priority, std::uint8_t sequence, std::uint16_t universe,
                                     const std::vector<std::uint8_t>& slots, std::uint16_t syncUniverse = 0);
// The E1.31 synchronisation packet (E1.31-2016, 6.3) of syncUniverse: receivers show the
// universes they hold for it together.
std::vector<std::uint8_t> E131SyncPacket(const std::array<std::uint8_t, 16>& cid, std::uint8_t sequence,
                                         std::uint16_t syncUniverse);

// An Art-Net ArtDmx packet for port address universe (net, sub-net and universe in 15
// bits); the data is padded to an even length of at least 2.
std::vector<std::uint8_t> ArtDmxPacket(std::uint8_t sequence, std::uint16_t universe,
                                       const std::vector<std::uint8_t>& slots);

// The multicast group of an E1.31 universe: 239.255.hi.lo.
std::string E131Multicast(std::uint16_t universe);

inline constexpr std::uint16_t kE131Port = 5568;
inline constexpr std::uint16_t kArtNetPort = 6454;
