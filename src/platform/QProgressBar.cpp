#include "QProgressBar.h"

#include <QPainter>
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
    update();
}

void TQProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(palette().color(QPalette::Dark));
    p.setBrush(Qt::black);
    p.drawRect(r);
    if (max_ <= 0) return;
    const int pos = std::clamp(position_, 0, max_);
    const int w = int((long long)(r.width() - 1) * pos / max_);
    if (w > 0) p.fillRect(1, 1, w, r.height() - 1, barColor);
}

}  // namespace blinkora
