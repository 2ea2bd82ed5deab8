#pragma once
// The CPU and RAM mode: every tick of CPURAMTmr measures the first processor's usage and
// the memory in use, then evaluates the CPU/RAM lines.
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/modes/ConditionMode.h"
#include "platform/MessageTimer.h"
#include "platform/SystemLoad.h"

#include "platform/Owned.h"

namespace blinkora {

class CpuRamMode : public ConditionMode {
    Q_OBJECT
public:
    CpuRamMode(ModeSwitch& modes, LedOutput& output);

    Owned<MessageTimer> CPURAMTmr;
    std::int32_t CpuLoad = 0;  // the first processor (CPU)
    std::int32_t RamLoad = 0;
    // The whole machine: the mean over all processors (VSE) and the busiest one (MAX).
    std::int32_t AllLoad = 0;
    std::int32_t MaxLoad = 0;

    void Start();
    void Stop() override;
    void CPURAMTmrTimer();
    void EvaluateCpuRamLine(std::string_view line);

signals:
    // CpuLoad and RamLoad hold a new measurement.
    void measured();

private:
    std::unique_ptr<CpuUsage> cpuUsage_;
};

}  // namespace blinkora
