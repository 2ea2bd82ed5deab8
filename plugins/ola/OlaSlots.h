#pragma once
// LED states as DMX universes for olad: LED k is channel first + k − 1 of the first
// universe, running on into the next universes (512 channels each), lit and dark values
// as set.
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

struct OlaLayout {
    unsigned universe = 1;
    unsigned firstChannel = 1;  // 1 … 512
    std::uint8_t lit = 255;
    std::uint8_t dark = 0;
    // Pixel mode: three channels a LED in its colour, channelsPerUniverse of each universe.
    bool pixels = false;
    unsigned channelsPerUniverse = 510;
};

// The channels of each universe a state reaches, from channel 1 of that universe up to its
// last LED (channels below the first LED stay 0).
std::map<unsigned, std::vector<std::uint8_t>> OlaUniverses(std::string_view format, const OlaLayout& layout);
// The same in pixel mode for count LEDs (rgb: 3 bytes a LED): LED k's red is channel
// first + 3 (k − 1), running on into the next universes after channelsPerUniverse.
std::map<unsigned, std::vector<std::uint8_t>> OlaPixelUniverses(const std::uint8_t* rgb, std::size_t count,
                                                                const OlaLayout& layout);
