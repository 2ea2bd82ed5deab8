#pragma once
// The custom sequence player: the rows as data, played one step per tick of Tmr.
#include <QStringList>
#include <cstdint>

#include "engine/ModeSwitch.h"
#include "engine/Sequence.h"
#include "platform/MessageTimer.h"

namespace blinkora {

class LedOutput;

class SequencePlayer : public ModeRunner {
    Q_OBJECT
public:
    SequencePlayer(ModeSwitch& modes, LedOutput& output);

    MessageTimer* Tmr;
    std::int32_t SequenceIndex = 0;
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
    LedOutput& output_;
    QStringList rows_ = {"I=250", "00000000", "11111111"};
    bool errorShown_ = false;
};

}  // namespace blinkora
