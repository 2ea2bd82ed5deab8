#pragma once
// The page of the CPU and RAM mode: the measured load, the CPU/RAM lines and their
// rewriting, and the start and stop buttons.
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include "engine/Engine.h"
#include "ui/ModePage.h"
#include "ui/widgets/LevelBar.h"

namespace blinkora {

class CpuRamPage : public ModePage {
    Q_OBJECT
public:
    CpuRamPage(QWidget* page, CommandLayer& commands);

    QLabel* Label7;
    QLabel* Label9;
    QLabel* MachineLoad;
    TQProgressBar* CPUProg;
    TQProgressBar* RAMProg;
    QPlainTextEdit* Podminky2;
    QToolButton* SpeedButton10;
    QToolButton* SpeedButton11;
    QToolButton* StartCPU;
    QToolButton* Stop4;

    void SpeedButton10Click();
    void SpeedButton11Click();
    void StartCPUClick();
    void Stop4Click();
    QAbstractButton* StartButton() const override { return StartCPU; }
    void SetModeButtons(Mode running, bool atStart) override;

private:
    CommandLayer& commands_;
    const Engine& engine_;
};

}  // namespace blinkora
