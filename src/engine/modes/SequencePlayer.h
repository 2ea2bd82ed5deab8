#pragma once
// The custom sequence player: the rows as data, played one step per tick of Tmr.
#include <QElapsedTimer>
#include <QTimer>
#include <QStringList>
#include <cstdint>

#include "engine/effects/Effects.h"
#include "engine/modes/ModeSwitch.h"
#include "engine/modes/Sequence.h"
#include "platform/MessageTimer.h"

#include "platform/Owned.h"

namespace blinkora {

class LedOutput;

class SequencePlayer : public ModeRunner {
    Q_OBJECT
public:
    SequencePlayer(ModeSwitch& modes, LedOutput& output);

    Owned<MessageTimer> Tmr;
    std::int32_t SequenceIndex = 0;
    // A playlist as the light show: each round in another order (each row with the interval
    // rows before it), and a number of rounds after which it stops (0: on and on).
    bool Shuffle = false;
    int Repeat = 0;
    TPlayDirection PlayDirection = TPlayDirection::Down;

    // The rows; loadRows replaces them (every edit, a file, the settings) and tells the
    // views (rowsLoaded).
    const QStringList& Rows() const { return rows_; }
    void loadRows(const QStringList& rows);
    const QStringList& List() const override { return rows_; }
    void LoadList(const QStringList& rows) override { loadRows(rows); }

    // Starts playing from the first row in direction; false for an empty list, which
    // the caller reports ("Sestava je prázdná").
    bool Play(TPlayDirection direction);
    void StartCustomPlay();
    void StepDown();
    void StepUp();
    void TmrTimer();
    void Stop() override;

signals:
    void rowsLoaded();

private:
    void step(TPlayDirection direction);
    // An effect row: its frame now, drawn on the clock since the row became the current one.
    void startEffect(const std::string& row, std::int32_t index);
    void drawEffect();
    LedOutput& output_;
    std::optional<Effect> effect_;
    std::string effectRow_;
    std::int32_t effectIndex_ = -1;
    QElapsedTimer clock_;
    QTimer frames_;  // the effect row's frames
    qint64 effectBegan_ = 0;
    qint64 holdUntil_ = 0;  // a preset row holds until then, by clock_ (0: none)
    std::vector<std::uint8_t> frameRgb_;
    std::string frameLit_;
    QStringList rows_ = {"I=250", "00000000", "11111111"};
    std::vector<std::string> rowTexts_;  // the rows as each step reads them, made at each load
    bool errorShown_ = false;
    // The order of this round's rows (empty: as they stand), the rounds played, and whether
    // the last row of the last round has been shown.
    std::vector<int> order_;
    void newOrder();
    int rounds_ = 0;
    bool lastRound_ = false;
};

}  // namespace blinkora
