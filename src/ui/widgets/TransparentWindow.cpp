#include "TransparentWindow.h"

#include <QWindow>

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
    Qt::WindowFlags flags = window_->windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == stayOnTop_) return;
    flags.setFlag(Qt::WindowStaysOnTopHint, stayOnTop_);
    // Told to the window system directly: a widget's own flag change would unmap and
    // map the window again.
    window_->overrideWindowFlags(flags);
    if (QWindow* w = window_->windowHandle()) w->setFlags(flags);
}

}  // namespace blinkora
