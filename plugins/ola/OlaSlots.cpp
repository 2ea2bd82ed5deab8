#include "OlaSlots.h"

#include <algorithm>

std::map<unsigned, std::vector<std::uint8_t>> OlaUniverses(std::string_view format, const OlaLayout& layout)
{
    std::map<unsigned, std::vector<std::uint8_t>> universes;
    const std::size_t first = std::clamp(layout.firstChannel, 1u, 512u) - 1;
    for (std::size_t k = 0; k < format.size(); ++k) {
        const std::size_t slot = first + k;
        std::vector<std::uint8_t>& channels = universes[layout.universe + unsigned(slot / 512)];
        if (channels.size() <= slot % 512) channels.resize(slot % 512 + 1, 0);
        channels[slot % 512] = format[k] == '1' ? layout.lit : layout.dark;
    }
    return universes;
}
