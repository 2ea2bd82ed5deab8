#include "TransparentWindow.h"

namespace blinkora {

void TTransparentWindow::setTransparent(bool on)
{
    transparent_ = on;
    apply();
}

void TTransparentWindow::setStayOnTop(bool on)
{
    stayOnTop_ = on;
    apply();
}

void TTransparentWindow::setBlendValue(int percent)
{
    blendValue_ = percent;
    apply();
}

void TTransparentWindow::apply()
{
    if (!window_) return;
    window_->setWindowOpacity(transparent_ ? Alpha(blendValue_) / 255.0 : 1.0);
    const bool onTop = window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (onTop != stayOnTop_) {
        // A changed window flag makes a new native window, which starts hidden.
        const bool visible = window_->isVisible();
        window_->setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop_);
        if (visible) window_->show();
    }
}

}  // namespace blinkora
