#include "CpuRamMode.h"

#include "engine/ConditionRules.h"
#include "engine/CpuRam.h"
#include "engine/LedOutput.h"
#include "platform/Convert.h"
#include "platform/Errors.h"

namespace blinkora {

CpuRamMode::CpuRamMode(ModeSwitch& modes, LedOutput& output)
    : ModeRunner(modes, Mode::CpuRam), CPURAMTmr(new MessageTimer(this, 500, false)), output_(output)
{
    CPURAMTmr->setObjectName("CPURAMTmr");
    CPURAMTmr->OnTimer = [this] { CPURAMTmrTimer(); };
    QStringList lines;
    for (const auto& line : DefaultCpuLines()) lines << QString::fromStdString(line);
    setLines(lines);
}

void CpuRamMode::loadLines(const QStringList& lines)
{
    setLines(lines);
    emit linesLoaded();
}

void CpuRamMode::Start()
{
    BeginStart();
    Started();
    CPURAMTmr->setEnabled(true);
    // The first tick needs an earlier sample: the counters as the mode first starts,
    // so it shows the usage of its first half second. Later runs go on from the last
    // sample of the run before.
    if (!cpuUsage_) {
        cpuUsage_ = std::make_unique<CpuUsage>();
        cpuUsage_->Sample();
    }
}

void CpuRamMode::Stop()
{
    CPURAMTmr->setEnabled(false);
    reportedErrors_.clear();
}

void CpuRamMode::EvaluateCpuRamLine(std::string_view line)
{
    if (auto format = blinkora::EvaluateCpuRamLine(line, CpuLoad, RamLoad)) output_.SendFormat(*format);
}

void CpuRamMode::CPURAMTmrTimer()
{
    // A measurement that fails keeps its last value and is reported once while the mode
    // runs; the tick goes on with what it has.
    try {
        RamLoad = MemoryLoad();
    } catch (const AppError& e) {
        reportModeError(QString::fromUtf8(e.what()), {});
    }
    if (!cpuUsage_) cpuUsage_ = std::make_unique<CpuUsage>();
    if (cpuUsage_->Sample())
        CpuLoad = UsagePercent(cpuUsage_->Usage(0));
    else
        reportModeError(QString::fromStdString(cpuUsage_->errorText()), {});
    emit measured();
    try {
        for (const std::string& line : lines_.evaluated()) {
            evaluatingLine_ = line;
            EvaluateCpuRamLine(line);
        }
    } catch (const AppError& e) {
        reportModeError(QString::fromUtf8(e.what()), evaluatingLine_);
    }
}

}  // namespace blinkora
