#include "engine/modes/ConditionMode.h"

#include "engine/modes/ModeTable.h"
#include "engine/output/LedOutput.h"
#include "engine/settings/Presets.h"
#include "engine/output/LedState.h"
#include "platform/Convert.h"

namespace blinkora {

std::array<bool, kRuleValues> RuleValuesOf(Mode mode)
{
    // The mode's row says which.
    std::array<bool, kRuleValues> on{};
    if (const ModeRow* row = ModeRowOf(mode))
        for (RuleValue v : row->rules) on[std::size_t(v)] = true;
    return on;
}

ConditionMode::ConditionMode(ModeSwitch& modes, Mode mode, LedOutput& output, const QStringList& lines)
    : ModeRunner(modes, mode), output_(output)
{
    setLines(lines);
    frames_.setTimerType(Qt::PreciseTimer);
    frames_.setInterval(kEffectFrameMs);
    connect(&frames_, &QTimer::timeout, this, [this] { betweenPasses(); });
}

void ConditionMode::keepDrawing()
{
    if (running_.empty())
        frames_.stop();
    else if (!frames_.isActive())
        frames_.start();
}

void ConditionMode::betweenPasses()
{
    if (running_.empty() || modes_.current() != mode()) {
        frames_.stop();
        return;
    }
    // The passes draw often enough by themselves (the Music tick, the keyboard's poll).
    if (plainAfterEffects_ || (drawn_.isValid() && drawn_.elapsed() < kEffectFrameMs - 5)) return;
    try {
        for (auto& [row, r] : running_) drawRunning(r, lastInputs_);
        flushFrame();
    } catch (const AppError& e) {
        reportModeError(QString::fromUtf8(e.what()), {});
    }
}

void ConditionMode::setLines(const QStringList& lines)
{
    shown_ = lines;
    evaluated_.clear();
    evaluated_.reserve(std::size_t(lines.size()));
    for (const QString& line : lines) evaluated_.push_back(line.toStdString());
}

void ConditionMode::loadLines(const QStringList& lines)
{
    setLines(lines);
    emit linesLoaded();
}

bool ConditionMode::pass(const std::function<void(std::string_view line)>& evaluate)
{
    std::string_view line;
    inPass_ = true;
    plainAfterEffects_ = false;
    try {
        for (const std::string& l : evaluated_) {
            line = l;
            evaluate(line);
        }
    } catch (const AppError& e) {
        inPass_ = false;
        reportModeError(QString::fromUtf8(e.what()), line);
        return false;
    }
    inPass_ = false;
    return true;
}

void ConditionMode::flushFrame()
{
    if (!std::exchange(frameDrawn_, false)) return;
    output_.SendFrame(frameLit_, frameRgb_);
    sentLit_ = frameLit_;
    sentRgb_ = frameRgb_;
    drawn_.start();
}

bool ConditionMode::EvaluateLines(const std::function<void(std::string_view line)>& evaluate)
{
    const bool done = pass(evaluate);
    try {
        afterPass();
        // What the lines drew, with the fading flashes: one frame for the pass.
        flushFrame();
    } catch (const AppError& e) {
        reportModeError(QString::fromUtf8(e.what()), {});
    }
    keepDrawing();
    return done;
}

bool ConditionMode::EvaluateLinesQuietly(const std::function<void(std::string_view line)>& evaluate)
{
    quiet_ = true;
    quietEffects_ = true;
    quietPlain_ = false;
    merged_ = output_.CurrentFormat;
    const bool done = pass(evaluate);
    quiet_ = false;
    // The effects that follow a value drew with this fragment's: their frame goes out when
    // it differs from the one sent last (a steady sound sends nothing more).
    if (frameDrawn_) {
        if (frameLit_ == sentLit_ && frameRgb_ == sentRgb_)
            frameDrawn_ = false;
        else
            flushFrame();
        if (!quietPlain_) return done;
        merged_ = output_.CurrentFormat;
        quiet_ = true;
        quietEffects_ = false;
        pass(evaluate);  // the plain lines over the frame, as they hold
        quiet_ = false;
    }
    // What the pass leaves on the LEDs, once, when it differs from what they show.
    if (merged_ != output_.CurrentFormat) output_.SendFormat(merged_);
    return done;
}

void ConditionMode::drawRunning(Running& r, const EffectInputs& in)
{
    if (!clock_.isValid()) clock_.start();
    const int leds = std::max({output_.LedCount(), r.effect.segTo, 0});
    // The frame goes on from the last one: each effect draws its own LEDs.
    if (frameLit_.size() != std::size_t(leds)) {
        frameRgb_.assign(3 * std::size_t(leds), 0);
        frameLit_.assign(std::size_t(leds), '0');
    }
    DrawEffect(r.effect, double(clock_.elapsed() - r.began), in, leds, frameRgb_, frameLit_);
    frameDrawn_ = true;
}

void ConditionMode::SendLineState(std::string_view state, const EffectInputs& in)
{
    // A preset's line shows its look; its palette and brightness are put in force when it
    // begins to be shown, not at every pass while it holds.
    if (IsPresetRow(state)) {
        if (state != appliedPreset_ || !presetLook_) {
            QString why;
            int fade = 0, hold = 0;
            presetLook_ = modes_.PresetLook ? modes_.PresetLook(state, &fade, &hold, &why) : std::nullopt;
            if (!presetLook_) throw AppError(why.toStdString());
            appliedPreset_ = state;
        }
        const std::string look = *presetLook_;
        SendLineState(look, in);
        return;
    }
    if (quiet_) {
        if (!IsEffectRow(state)) {
            if (IsAsciiText(state)) MergeState(state, merged_, merged_);
            quietPlain_ = true;
            return;
        }
        // An effect line already running draws with the fragment's values (a new hold
        // begins at the next full pass, as before); the second round over the plain lines
        // draws nothing.
        if (!quietEffects_) return;
        const auto at = running_.find(state);
        if (at == running_.end() || !at->second.heldLast) return;
        lastInputs_ = in;
        drawRunning(at->second, in);
        return;
    }
    lastInputs_ = in;
    if (!IsEffectRow(state)) {
        // The effect lines above it are on the LEDs before it, as they hold in order.
        flushFrame();
        if (inPass_ && !running_.empty()) plainAfterEffects_ = true;
        output_.SendFormat(state);
        return;
    }
    auto at = running_.find(state);
    if (at == running_.end()) {
        QString why;
        const auto effect = ParseEffect(state, &why, RuleValuesOf(mode()));
        if (!effect) throw AppError(why.toStdString());
        at = running_.emplace(std::string(state), Running{*effect}).first;
    }
    Running& r = at->second;
    if (!clock_.isValid()) clock_.start();
    // A line that begins to hold starts its effect (a flash flashes again), fading in when
    // its row asks for a fade (a key flash is otherwise there at once).
    if (!r.heldLast && !r.held) {
        r.began = clock_.elapsed();
        if (const double fade = r.effect.number(EffectParam::Fade, in); fade > 0) output_.BeginTransition(int(fade));
    }
    r.held = true;
    drawRunning(r, in);
    // A line evaluated on its own, not in a pass, is sent at once.
    if (!inPass_) flushFrame();
}

void ConditionMode::FadeWithoutPass()
{
    if (running_.empty()) return;
    try {
        afterPass();
        flushFrame();
        keepDrawing();
    } catch (const AppError& e) {
        reportModeError(QString::fromUtf8(e.what()), {});
    }
}

void ConditionMode::afterPass()
{
    for (auto it = running_.begin(); it != running_.end();) {
        Running& r = it->second;
        // A flash fades on, and is drawn once more when its decay has run out: dark.
        bool fading = false;
        if (!r.held && r.effect.def->fades) {
            fading = clock_.elapsed() - r.began <= qint64(r.effect.number(EffectParam::Decay, lastInputs_));
            drawRunning(r, lastInputs_);
        }
        r.heldLast = r.held;
        r.held = false;
        it = r.heldLast || fading ? std::next(it) : running_.erase(it);
    }
}

}  // namespace blinkora
