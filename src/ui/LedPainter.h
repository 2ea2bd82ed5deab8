#pragma once
// Drawing of an LED strip: a framed background, and each lit LED as a circle 15 pixels
// across on a 20-pixel pitch, filled with its colour. A strip of more
// LEDs than fit so is drawn whole, in smaller LEDs and as many rows as it takes.
#include <QColor>
#include <QPalette>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/output/ColorText.h"
#include "engine/output/LedColours.h"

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


// Where the LEDs of a strip of count LEDs go when they do not fit on the 20-pixel pitch:
// square cells of the largest size that holds them all inside the frame, row by row.
struct StripGrid {
    int cell = 0;  // 0: the 20-pixel pitch fits
    int columns = 0;
    int rows = 0;
};
StripGrid StripGridFor(const StripGeometry& g, long long count);

// Draws format with count LEDs, each lit one (IsLitLed) in its colour of rgb (R, G, B a
// LED, as LedOutput::ScreenColours works them out). LEDs past the end of format are dark.
// Every LED up to count is drawn (see StripGridFor); a strip too small for one pixel a
// LED shows those that fit.
void DrawLedStrip(QPainter& p, const StripGeometry& g, std::string_view format, int count,
                  const std::vector<std::uint8_t>& rgb, const QColor& background);

}  // namespace blinkora
