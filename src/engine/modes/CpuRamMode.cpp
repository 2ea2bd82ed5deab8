#include "engine/modes/CpuRamMode.h"

#include "engine/modes/ConditionRules.h"
#include "engine/modes/CpuRam.h"
#include "engine/output/LedOutput.h"
#include "platform/Convert.h"
#include "platform/Errors.h"

namespace blinkora {

namespace {
QStringList defaultLines()
{
    QStringList lines;
    for (const auto& line : DefaultCpuLines()) lines << QString::fromStdString(line);
    return lines;
}
}  // namespace

CpuRamMode::CpuRamMode(ModeSwitch& modes, LedOutput& output)
    : ConditionMode(modes, Mode::CpuRam, output, defaultLines()), CPURAMTmr(new MessageTimer(this, 500, false))
{
    CPURAMTmr->setObjectName("CPURAMTmr");
    CPURAMTmr->OnTimer = [this] { CPURAMTmrTimer(); };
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

void CpuRamMode::Stop() { CPURAMTmr->setEnabled(false); }

void CpuRamMode::EvaluateCpuRamLine(std::string_view line)
{
    if (auto format = MatchCpuRamLine(line, CpuLoad, RamLoad, AllLoad, MaxLoad)) {
        EffectInputs in;
        in.values[int(RuleValue::CPU)] = CpuLoad;
        in.values[int(RuleValue::RAM)] = RamLoad;
        SendLineState(*format, in);
    }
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
    if (cpuUsage_->Sample()) {
        CpuLoad = UsagePercent(cpuUsage_->Usage(0));
        AllLoad = UsagePercent(cpuUsage_->MeanUsage());
        MaxLoad = UsagePercent(cpuUsage_->MaxUsage());
    } else
        reportModeError(QString::fromStdString(cpuUsage_->errorText()), {});
    emit measured();
    EvaluateLines([this](std::string_view line) { EvaluateCpuRamLine(line); });
}

}  // namespace blinkora
