#include "SequencePlayer.h"

#include <optional>

#include "engine/LedOutput.h"
#include "platform/Convert.h"
#include "platform/Errors.h"

namespace blinkora {

SequencePlayer::SequencePlayer(ModeSwitch& modes, LedOutput& output)
    : ModeRunner(modes, Mode::Custom), Tmr(new MessageTimer(this, 1000, false)), output_(output)
{
    Tmr->setObjectName("Tmr");
    Tmr->OnTimer = [this] { TmrTimer(); };
}

void SequencePlayer::loadRows(const QStringList& rows)
{
    rows_ = rows;
    emit rowsLoaded();
}

bool SequencePlayer::Play(TPlayDirection direction)
{
    if (rows_.isEmpty()) return false;
    SequenceIndex = 0;
    PlayDirection = direction;
    errorShown_ = false;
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

void SequencePlayer::Stop() { Tmr->setEnabled(false); }

void SequencePlayer::step(TPlayDirection direction)
{
    const StepOutcome out =
        SequenceStep([this](int i) { return rows_[i].toStdString(); }, int(rows_.size()), SequenceIndex, direction);
    if (out.period) Tmr->setInterval(*out.period);
    std::optional<QString> error;
    if (out.error) error = QString::fromStdString(*out.error);
    try {
        if (out.format) output_.SendFormat(*out.format);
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
