#pragma once
// An effect played at once, as a manual entry plays a state: sent "E=…" from the window's
// entry, the web page, the bus or the command line, it draws its frames on its own clock
// until another state is sent, a mode starts, everything is stopped or the program ends.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/effects/Effects.h"

namespace blinkora {

class LedOutput;

class EffectShow : public QObject {
    Q_OBJECT
public:
    // 40 frames a second: smooth to the eye, light on the machine and on a network strip.
    static constexpr int kFrameMs = 25;
    explicit EffectShow(LedOutput& output);
    // Plays the effect from its first frame (sent at once).
    void Play(const Effect& effect);
    void Stop();
    bool Playing() const { return effect_.has_value(); }
    // The effect playing; none while none plays.
    const Effect* Current() const { return effect_ ? &*effect_ : nullptr; }
    // The effect playing as it goes on drawing, for a fade from it (empty while none plays).
    std::function<void(int leds, std::vector<std::uint8_t>& rgb)> LookNow() const;

private:
    void frame();
    LedOutput& output_;
    QTimer timer_;
    QElapsedTimer clock_;
    std::optional<Effect> effect_;
    std::vector<std::uint8_t> rgb_;
    std::string lit_;
};

}  // namespace blinkora
