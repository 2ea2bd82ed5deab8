#pragma once
// Drawing of an LED strip: a framed background, and each lit LED as a circle 15 pixels
// across on a 20-pixel pitch, filled with its colour from the colour list.
#include <QColor>
#include <QPalette>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/ColorText.h"

class QPainter;

namespace blinkora {

struct StripGeometry {
    int width;
    int height;
    int ledTop;  // top of every LED's bounding box
};

inline constexpr StripGeometry kMainStrip{415, 32, 10};
// The external window's strip is as wide as its LED count needs.
inline StripGeometry ExternalStrip(int width) { return {width, 25, 5}; }

// The on-screen colour of a colour value; system colours take the matching colour of
// the desktop palette.
QColor ToQColor(TColor value, const QPalette& palette);

// Fill colours per LED from the colour list's texts: an empty text, or one that names
// no colour, keeps the fill of the previous lit LED (std::nullopt).
std::vector<std::optional<QColor>> LedColors(const std::vector<std::string>& entries, const QPalette& palette);

// Draws format with count LEDs. LEDs past the end of format are dark; LEDs past the
// colour list keep the previous fill, as an empty entry does. Only LEDs that start
// inside the strip are visited: the rest would be cut off at its edge anyway.
void DrawLedStrip(QPainter& p, const StripGeometry& g, std::string_view format, int count,
                  const std::vector<std::optional<QColor>>& colors, const QColor& background);

}  // namespace blinkora
