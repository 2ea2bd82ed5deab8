#pragma once
// Translucency and stay-on-top for a window: Transparent, StayOnTop and BlendValue
// (opacity in percent; the window system gets the alpha (BlendValue · 255) div 100).
// Setting any of them applies all three to the window it was given; before it has one,
// nothing is applied.
#include <QPointer>
#include <QWidget>

namespace blinkora {

class TTransparentWindow {
public:
    bool Transparent() const { return transparent_; }
    void setTransparent(bool on);
    bool StayOnTop() const { return stayOnTop_; }
    void setStayOnTop(bool on);
    int BlendValue() const { return blendValue_; }
    void setBlendValue(int percent);
    // The window the settings apply to, given when it is first activated.
    void setWindow(QWidget* window) { window_ = window; }
    QWidget* window() const { return window_; }

    static int Alpha(int blendValue) { return blendValue * 255 / 100; }

private:
    void apply();
    bool transparent_ = false;
    bool stayOnTop_ = false;
    int blendValue_ = 100;
    QPointer<QWidget> window_;
};

}  // namespace blinkora
