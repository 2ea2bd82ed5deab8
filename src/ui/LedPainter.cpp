#include "LedPainter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace blinkora {

QColor ToQColor(TColor value, const QPalette& pal)
{
    const auto bits = std::uint32_t(value);
    if (value == clNone) return Qt::transparent;
    if (value == clDefault) return pal.color(QPalette::Window);
    if ((bits >> 24) == 0xFF) {
        using P = QPalette;
        switch (bits & 0xFF) {
        case 0: return pal.color(P::Button);              // clScrollBar
        case 1: return pal.color(P::Dark);                // clBackground (desktop)
        case 2: return pal.color(P::Highlight);           // clActiveCaption
        case 3: return pal.color(P::Inactive, P::Highlight).lighter(130);
        case 4: return pal.color(P::Window);              // clMenu
        case 5: return pal.color(P::Base);                // clWindow
        case 6: return pal.color(P::Shadow);              // clWindowFrame
        case 7: return pal.color(P::WindowText);          // clMenuText
        case 8: return pal.color(P::Text);                // clWindowText
        case 9: return pal.color(P::HighlightedText);     // clCaptionText
        case 10: return pal.color(P::Button);             // clActiveBorder
        case 11: return pal.color(P::Button);             // clInactiveBorder
        case 12: return pal.color(P::Mid);                // clAppWorkSpace
        case 13: return pal.color(P::Highlight);
        case 14: return pal.color(P::HighlightedText);
        case 15: return pal.color(P::Button);             // clBtnFace
        case 16: return pal.color(P::Dark);               // clBtnShadow
        case 17: return pal.color(P::Disabled, P::Text);  // clGrayText
        case 18: return pal.color(P::ButtonText);
        case 19: return pal.color(P::Inactive, P::HighlightedText);
        case 20: return pal.color(P::Light);              // clBtnHighlight
        case 21: return pal.color(P::Shadow);             // cl3DDkShadow
        case 22: return pal.color(P::Midlight);           // cl3DLight
        case 23: return pal.color(P::ToolTipText);        // clInfoText
        case 24: return pal.color(P::ToolTipBase);        // clInfoBk
        case 26: return pal.color(P::Link);               // clHotLight
        case 27: return pal.color(P::Highlight).lighter(150);
        case 28: return pal.color(P::Inactive, P::Highlight).lighter(170);
        case 29: return pal.color(P::Highlight);          // clMenuHighlight
        case 30: return pal.color(P::Window);             // clMenuBar
        default: return pal.color(P::Window);
        }
    }
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

StripGrid StripGridFor(const StripGeometry& g, long long count)
{
    if (count <= (g.width + 9) / 20) return {};
    const int w = std::max(1, g.width - 2), h = std::max(1, g.height - 2);
    // The largest cell that holds them all; one pixel at the least.
    int cell = std::max(1, int(std::sqrt(double(w) * h / double(count))));
    while (cell > 1 && (long long)(w / cell) * (h / cell) < count) --cell;
    const int columns = std::max(1, w / cell);
    const int rows = int(std::min<long long>(h / cell, (count + columns - 1) / columns));
    return {cell, columns, std::max(rows, 1)};
}

void DrawLedStrip(QPainter& p, const StripGeometry& g, std::string_view format, int count,
                  const std::vector<std::uint8_t>& rgb, const QColor& background)
{
    // LED k (from 1) lit, with its brush set; false for a dark one.
    auto lit = [&](int k) {
        const auto i = std::size_t(k) - 1;
        if (i >= format.size() || !IsLitLed(format[i])) return false;
        if (3 * i + 2 < rgb.size()) p.setBrush(QColor(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]));
        return true;
    };
    // Edges are exclusive as in the classic rectangle and ellipse calls: a box
    // (l, t, r, b) covers pixels l … r-1, which a 1-pixel outline of QRect(l, t, r-l-1,
    // b-t-1) does without antialiasing.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(background);
    p.drawRect(0, 0, g.width - 1, g.height - 1);
    if (const StripGrid grid = StripGridFor(g, count); grid.cell > 0) {
        // Small LEDs: a gap of a pixel or two between them, no outline below 5 pixels.
        const int shown = int(std::min<long long>(count, (long long)grid.columns * grid.rows));
        const int size = grid.cell >= 5 ? grid.cell - 2 : grid.cell >= 3 ? grid.cell - 1 : grid.cell;
        const int left = 1 + (g.width - 2 - grid.columns * grid.cell) / 2;
        const int top = 1 + (g.height - 2 - grid.rows * grid.cell) / 2;
        if (size < 5) p.setPen(Qt::NoPen);
        for (int k = 1; k <= shown; ++k) {
            if (!lit(k)) continue;
            const int x = left + ((k - 1) % grid.columns) * grid.cell, y = top + ((k - 1) / grid.columns) * grid.cell;
            if (size < 5)
                p.drawRect(x, y, size, size);
            else
                p.drawEllipse(x, y, size - 1, size - 1);
        }
        return;
    }
    const int visible = std::min<long long>(count, (g.width + 9) / 20);
    for (int k = 1; k <= visible; ++k) {
        if (!lit(k)) continue;
        p.drawEllipse(20 * k - 10, g.ledTop, 14, 14);
    }
}

}  // namespace blinkora
