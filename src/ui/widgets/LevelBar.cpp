#include "LevelBar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace blinkora {

TQProgressBar::TQProgressBar(QWidget* parent) : QWidget(parent) {}

void TQProgressBar::setMaxValue(int max)
{
    max = std::max(max, 0);
    if (max == max_) return;
    max_ = max;
    update();
}

void TQProgressBar::setPosition(int position)
{
    if (position == position_) return;
    position_ = position;
    frame_.request();
}

void TQProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min(outer.height() / 2, 4.0);

    // A metal frame around a black well.
    QLinearGradient metal(outer.topLeft(), outer.bottomLeft());
    metal.setColorAt(0, QColor(235, 235, 240));
    metal.setColorAt(0.5, QColor(150, 152, 160));
    metal.setColorAt(1, QColor(90, 92, 100));
    p.setPen(QPen(QBrush(metal), 1.5));
    p.setBrush(Qt::black);
    p.drawRoundedRect(outer, radius, radius);

    const QRectF well = outer.adjusted(2, 2, -2, -2);
    if (max_ <= 0 || well.width() <= 0) return;
    const qreal filled = well.width() * std::clamp(position_, 0, max_) / max_;
    if (filled <= 0) return;

    QPainterPath clip;
    clip.addRoundedRect(well, radius - 1, radius - 1);
    p.setClipPath(clip);
    p.setPen(Qt::NoPen);
    // The colour runs from lime at the empty end to red at the full end, in blocks of 5
    // pixels with 1-pixel gaps.
    QLinearGradient colour(well.topLeft(), well.topRight());
    colour.setColorAt(0, QColor(0, 255, 0));
    colour.setColorAt(0.6, QColor(255, 255, 0));
    colour.setColorAt(1, QColor(255, 0, 0));
    for (qreal x = well.left(); x < well.left() + filled; x += 6)
        p.fillRect(QRectF(x, well.top(), std::min<qreal>(5, well.left() + filled - x), well.height()), colour);
    // The cylinder: a light band along the top, shade towards the bottom.
    QLinearGradient shine(well.topLeft(), well.bottomLeft());
    shine.setColorAt(0, QColor(255, 255, 255, 170));
    shine.setColorAt(0.35, QColor(255, 255, 255, 40));
    shine.setColorAt(0.6, QColor(0, 0, 0, 0));
    shine.setColorAt(1, QColor(0, 0, 0, 120));
    p.fillRect(QRectF(well.left(), well.top(), filled, well.height()), shine);
}

}  // namespace blinkora
