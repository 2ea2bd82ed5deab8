#include "CpuRamPage.h"

#include "engine/modes/CpuRam.h"
#include "engine/modes/ModeTable.h"
#include "engine/settings/TextLines.h"
#include "platform/Errors.h"
#include "ui/FormParts.h"
#include "ui/ModePages.h"

namespace blinkora {

namespace {
const bool registered = RegisterModePage(Mode::CpuRam, [](QWidget* sheet, CommandLayer& commands) -> ModePage* { return new CpuRamPage(sheet, commands); });
}  // namespace

CpuRamPage::CpuRamPage(QWidget* page, CommandLayer& commands)
    : ModePage(page, Mode::CpuRam), commands_(commands), engine_(commands.View())
{
    const CpuRamMode& mode = engine_.CpuRam;
    label(page, tr("CPU:"), 8, 10, 34);
    Label7 = place(new QLabel("0%", page), "Label7", 42, 10, 36, 16);
    setTextColor(Label7, Qt::red);
    CPUProg = place(new TQProgressBar(page), "CPUProg", 80, 10, 220, 16);
    label(page, tr("RAM:"), 8, 34, 34);
    Label9 = place(new QLabel("0%", page), "Label9", 42, 34, 36, 16);
    setTextColor(Label9, Qt::red);
    RAMProg = place(new TQProgressBar(page), "RAMProg", 80, 34, 220, 16);
    // The whole machine beside the first processor: the mean of all and the busiest one.
    MachineLoad = place(new QLabel(page), "MachineLoad", 310, 10, 184, 16);
    MachineLoad->setToolTip(tr("VSE: průměr všech procesorů, MAX: nejvytíženější procesor (CPU je první procesor)"));
    // The lambda keeps a reference to the engine's own mode object, not a copy, so it reads fresh
    // values each time; the engine must therefore outlive the page. With this as the context, the
    // connection ends with the page.
    connect(&commands_, &CommandLayer::loadMeasured, this, [this, &mode] {
        MachineLoad->setText(tr("VSE: %1%  MAX: %2%").arg(mode.AllLoad).arg(mode.MaxLoad));
        CPUProg->setPosition(mode.CpuLoad);
        RAMProg->setPosition(mode.RamLoad);
        Label9->setText(QString::number(mode.RamLoad) + "%");
        Label7->setText(QString::number(mode.CpuLoad) + "%");
    });
    label(page, tr("Podmínky:"), 8, 58);
    Podminky2 = linesMemo(page, "Podminky2", true, {8, 74, 300, 196}, commands_, mode);
    SpeedButton10 = speedButton(page, "SpeedButton10", tr("CPU > RAM"), 320, 74, 110, 26);
    SpeedButton11 = speedButton(page, "SpeedButton11", tr("RAM > CPU"), 320, 104, 110, 26);
    connect(SpeedButton10, &QToolButton::clicked, this, guard([this] { SpeedButton10Click(); }));
    connect(SpeedButton11, &QToolButton::clicked, this, guard([this] { SpeedButton11Click(); }));
    StartCPU = speedButton(page, "StartCPU", tr("Start"), 320, 244, 84, 26, tr("Spustit"));
    Stop4 = speedButton(page, "Stop4", tr("Stop"), 410, 244, 84, 26, tr("Zastavit"));
    connect(StartCPU, &QToolButton::clicked, this, guard([this] { StartCPUClick(); }));
    connect(Stop4, &QToolButton::clicked, this, guard([this] { Stop4Click(); }));
}

void CpuRamPage::SpeedButton10Click()
{
    // Setting the text fires the memo's textChanged, and the handler from linesMemo passes the new
    // lines on, so no command is needed here.
    Podminky2->setPlainText(ReplaceInText(Podminky2->toPlainText(), "CPU", "RAM", true, true));
}

void CpuRamPage::SpeedButton11Click()
{
    // Not an exact undo of the other button: once CPU has become RAM, the new RAM words can't be
    // told from those that were there before.
    Podminky2->setPlainText(ReplaceInText(Podminky2->toPlainText(), "RAM", "CPU", true, true));
}

void CpuRamPage::StartCPUClick() { commands_.Start(StartName(mode())); }

void CpuRamPage::Stop4Click() { commands_.Stop(); }

void CpuRamPage::SetModeButtons(Mode running, bool)
{
    // Start needs every mode to be idle, Stop needs this very mode to be running; while another
    // mode runs, both buttons are off.
    StartCPU->setEnabled(running == Mode::None);
    Stop4->setEnabled(running == Mode::CpuRam);
}

}  // namespace blinkora
