#include "engine/effects/EffectShow.h"

#include "engine/output/LedOutput.h"
#include "platform/Convert.h"
#include "platform/Errors.h"

namespace blinkora {

EffectShow::EffectShow(LedOutput& output) : output_(output)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kFrameMs);
    connect(&timer_, &QTimer::timeout, this, &EffectShow::frame);
}

void EffectShow::Play(const Effect& effect)
{
    effect_ = effect;
    clock_.start();
    frame();
    timer_.start();
}

void EffectShow::Stop()
{
    timer_.stop();
    effect_.reset();
}

std::function<void(int, std::vector<std::uint8_t>&)> EffectShow::LookNow() const
{
    if (!effect_) return {};
    return [effect = *effect_, clock = clock_](int leds, std::vector<std::uint8_t>& rgb) {
        std::string lit(std::size_t(std::max(leds, 0)), '0');
        rgb.assign(3 * lit.size(), 0);
        DrawEffect(effect, double(clock.elapsed()), {}, leds, rgb, lit);
    };
}

void EffectShow::frame()
{
    if (!effect_) return;
    const int leds = std::max({output_.LedCount(), effect_->segTo, 0});
    // The LEDs past the effect's segment keep what they show.
    output_.FrameOfNow(leds, lit_, rgb_);
    DrawEffect(*effect_, double(clock_.elapsed()), {}, leds, rgb_, lit_);
    try {
        output_.SendFrame(lit_, rgb_);
    } catch (const AppError& e) {
        // A frame the output cannot take ends the show; said once, where it is seen.
        Stop();
        ReportError(QString::fromUtf8(e.what()));
    }
}

}  // namespace blinkora
