#include "OlaSlots.h"

#include <algorithm>

namespace {
// Puts values, one a channel from the first channel on, into universes of per channels.
template <class Value>
std::map<unsigned, std::vector<std::uint8_t>> spread(std::size_t count, const OlaLayout& layout, std::size_t per,
                                                     Value value)
{
    std::map<unsigned, std::vector<std::uint8_t>> universes;
    const std::size_t first = std::clamp(layout.firstChannel, 1u, unsigned(per)) - 1;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t slot = first + k;
        std::vector<std::uint8_t>& channels = universes[layout.universe + unsigned(slot / per)];
        if (channels.size() <= slot % per) channels.resize(slot % per + 1, 0);
        channels[slot % per] = value(k);
    }
    return universes;
}
}  // namespace

std::map<unsigned, std::vector<std::uint8_t>> OlaUniverses(std::string_view format, const OlaLayout& layout)
{
    return spread(format.size(), layout, 512, [&](std::size_t k) { return format[k] == '1' ? layout.lit : layout.dark; });
}

std::map<unsigned, std::vector<std::uint8_t>> OlaPixelUniverses(const std::uint8_t* rgb, std::size_t count,
                                                                const OlaLayout& layout)
{
    const std::size_t per = std::clamp(layout.channelsPerUniverse, 3u, 512u);
    return spread(count * 3, layout, per, [&](std::size_t k) { return rgb[k]; });
}
