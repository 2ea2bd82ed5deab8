#include "engine/modes/SequencePlayer.h"

#include <optional>
#include <random>
#include <algorithm>

#include "engine/effects/EffectShow.h"
#include "engine/output/LedOutput.h"
#include "engine/settings/Presets.h"
#include "platform/Convert.h"
#include "platform/Errors.h"

namespace blinkora {

SequencePlayer::SequencePlayer(ModeSwitch& modes, LedOutput& output)
    : ModeRunner(modes, Mode::Custom), Tmr(new MessageTimer(this, 1000, false)), output_(output)
{
    Tmr->setObjectName("Tmr");
    Tmr->OnTimer = [this] { TmrTimer(); };
    // An effect row moves at the effects' frame rate whatever the interval: the interval
    // paces the rows, each frame is drawn as it goes out.
    frames_.setTimerType(Qt::PreciseTimer);
    frames_.setInterval(EffectShow::kFrameMs);
    connect(&frames_, &QTimer::timeout, this, [this] {
        try {
            drawEffect();
        } catch (const AppError& e) {
            frames_.stop();
            if (!errorShown_) errorShown_ = ReportError(QString::fromUtf8(e.what()));
        }
    });
    loadRows(rows_);
}

void SequencePlayer::loadRows(const QStringList& rows)
{
    rows_ = rows;
    rowTexts_.clear();
    rowTexts_.reserve(std::size_t(rows_.size()));
    for (const QString& row : rows_) rowTexts_.push_back(row.toStdString());
    if (!order_.empty()) newOrder();
    emit rowsLoaded();
}

bool SequencePlayer::Play(TPlayDirection direction)
{
    if (rows_.isEmpty()) return false;
    SequenceIndex = 0;
    PlayDirection = direction;
    errorShown_ = false;
    effect_.reset();
    holdUntil_ = 0;
    rounds_ = 0;
    lastRound_ = false;
    order_.clear();
    if (Shuffle) newOrder();
    frames_.stop();
    StartCustomPlay();
    step(direction);
    return true;
}

void SequencePlayer::StartCustomPlay()
{
    BeginStart();
    Tmr->setEnabled(true);
    Started();
}

void SequencePlayer::newOrder()
{
    // Each state row with the interval rows before it, which govern it, as one block.
    std::vector<std::vector<int>> blocks(1);
    for (int i = 0; i < int(rowTexts_.size()); ++i) {
        blocks.back().push_back(i);
        if (!IsIntervalRow(rowTexts_[std::size_t(i)])) blocks.emplace_back();
    }
    if (blocks.back().empty()) blocks.pop_back();
    std::shuffle(blocks.begin(), blocks.end(), std::mt19937(std::random_device{}()));
    order_.clear();
    for (const auto& b : blocks) order_.insert(order_.end(), b.begin(), b.end());
}

void SequencePlayer::Stop()
{
    Tmr->setEnabled(false);
    frames_.stop();
    effect_.reset();
}

void SequencePlayer::startEffect(const std::string& row, std::int32_t index)
{
    // The same row again at once (a show of one effect row, or a row that holds) keeps its
    // clock: the animation follows the time, not the number of steps.
    if (!effect_ || row != effectRow_ || index != effectIndex_) {
        QString why;
        auto next = ParseEffect(row, &why);
        // A row with a fade of its own fades in over what was shown, the effect before it
        // drawing on under it.
        if (next && next->number(EffectParam::Fade, {}) > 0) {
            LedOutput::LookDrawer old;
            if (effect_)
                old = [e = *effect_, began = effectBegan_, clock = clock_](int leds, std::vector<std::uint8_t>& rgb) {
                    std::string lit(std::size_t(std::max(leds, 0)), '0');
                    rgb.assign(3 * lit.size(), 0);
                    DrawEffect(e, double(clock.elapsed() - began), {}, leds, rgb, lit);
                };
            output_.BeginTransition(int(next->number(EffectParam::Fade, {})), std::move(old));
        }
        effect_ = std::move(next);
        effectRow_ = row;
        effectIndex_ = index;
        if (!clock_.isValid()) clock_.start();
        effectBegan_ = clock_.elapsed();
        if (!effect_) throw AppError(why.toStdString());
        // Its first frame at once; the next ones by the frames' own clock, not the steps'.
        drawEffect();
    }
}

void SequencePlayer::drawEffect()
{
    if (!effect_) return;
    const int leds = std::max(output_.LedCount(), effect_->segTo);
    // The LEDs past the effect's segment keep what they show (the rows before it).
    output_.FrameOfNow(leds, frameLit_, frameRgb_);
    DrawEffect(*effect_, double(clock_.elapsed() - effectBegan_), {}, leds, frameRgb_, frameLit_);
    output_.SendFrame(frameLit_, frameRgb_);
}

void SequencePlayer::step(TPlayDirection direction)
{
    // An effect row that holds stays the current row until its time is up (its frames
    // are drawn by their own clock meanwhile).
    if (effect_ && clock_.elapsed() - effectBegan_ < qint64(effect_->number(EffectParam::Hold, {}))) return;
    // So does a preset's row, for its hold.
    if (holdUntil_ && clock_.isValid() && clock_.elapsed() < holdUntil_) return;
    holdUntil_ = 0;
    // The last round is over once its last row has had its time.
    if (lastRound_) {
        modes_.StopAll();
        return;
    }
    const std::int32_t before = SequenceIndex;
    auto rowAt = [this](int i) { return rowTexts_[std::size_t(order_.empty() ? i : order_[std::size_t(i)])]; };
    StepOutcome out = SequenceStep(rowAt, int(rowTexts_.size()), SequenceIndex, direction);
    // Back where the play began, in either direction: a round is played.
    if (out.format && SequenceIndex == 0) {
        ++rounds_;
        if (Repeat > 0 && rounds_ >= Repeat) lastRound_ = true;
        // The order of the next round: shuffled again, or as the rows stand once shuffling is off.
        if (Shuffle)
            newOrder();
        else
            order_.clear();
    }
    if (out.period) Tmr->setInterval(*out.period);
    std::optional<QString> error;
    if (out.error) error = QString::fromStdString(*out.error);
    try {
        // A preset's row plays its look: its state or effect row, held and faded as it asks.
        if (out.format && IsPresetRow(*out.format)) {
            QString why;
            int fade = 0, hold = 0;
            const auto look = modes_.PresetLook ? modes_.PresetLook(*out.format, &fade, &hold, &why) : std::nullopt;
            if (!look) throw AppError(why.toStdString());
            if (!clock_.isValid()) clock_.start();
            if (hold > 0) holdUntil_ = std::max<qint64>(1, clock_.elapsed() + hold);
            out.format = *look;
        }
        if (out.format && IsEffectRow(*out.format)) {
            startEffect(*out.format, before);
            if (!frames_.isActive()) frames_.start();
        } else if (out.format) {
            effect_.reset();
            frames_.stop();
            output_.SendFormat(*out.format);
        }
    } catch (const AppError& e) {
        error = QString::fromUtf8(e.what());
    }
    // A row that cannot be read or sent is reported once per playback; playing goes on
    // past it.
    if (error && !errorShown_) errorShown_ = ReportError(*error);
}

void SequencePlayer::StepDown() { step(TPlayDirection::Down); }
void SequencePlayer::StepUp() { step(TPlayDirection::Up); }

void SequencePlayer::TmrTimer()
{
    if (PlayDirection == TPlayDirection::Down)
        StepDown();
    else
        StepUp();
}

}  // namespace blinkora
