/*
 * Builds LED state strings and keeps none between calls.
 */
#include "Format.h"

#include <algorithm>

namespace blinkora {

void MergeFormat(std::string_view format, std::string_view current, std::string& out)
{
    if (format.find('?') == std::string_view::npos) {
        out.assign(format);
        return;
    }
    // Built apart from out, which may be current: "1?0?" over "01" gives "1100".
    std::string merged(format);
    for (std::size_t i = 0; i < merged.size(); ++i)
        if (merged[i] == '?') merged[i] = i < current.size() ? current[i] : '0';
    out.swap(merged);
}

std::string InitialFormat(int count)
{
    // Unclamped, -1 would become a huge size.
    return std::string(std::size_t(std::clamp(count, 0, 20)), '0');
}

}  // namespace blinkora
