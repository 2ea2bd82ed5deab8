#pragma once
// The CPU and RAM mode's own logic: the usage in whole percent, and the rewriting of the
// memo by "CPU > RAM" and "RAM > CPU".
#include <QString>
#include <cstdint>

namespace blinkora {

// A busy fraction (0 … 1) in whole percent, halves rounded away from zero.
std::int32_t UsagePercent(double fraction);

// Replaces pattern by replacement in text: every occurrence, or only the first; with
// ignoreCase the ASCII letters a to z match either case. Matches do not overlap, the
// inserted text is never searched again, and an empty pattern matches nothing.
QString ReplaceInText(const QString& text, const QString& pattern, const QString& replacement, bool replaceAll,
                      bool ignoreCase);

}  // namespace blinkora
