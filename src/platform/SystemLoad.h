#pragma once
// Processor usage and memory load as the CPU and RAM mode measures them: the busy share
// of a processor between two samples of /proc/stat, and the percentage of physical
// memory in use from /proc/meminfo.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace blinkora {

struct CpuTimes {
    std::uint64_t busy = 0;   // every counted tick but idle and iowait
    std::uint64_t total = 0;  // the first eight fields: user … steal
};

// The per-processor lines ("cpu0", "cpu1", …) of a /proc/stat text, in processor order;
// empty when there are none.
std::vector<CpuTimes> ParseProcStat(std::string_view text);
// Percent of memory in use (MemTotal − MemAvailable) of a /proc/meminfo text, rounded.
std::optional<std::int32_t> ParseMemInfo(std::string_view text);

class CpuUsage {
public:
    explicit CpuUsage(std::string statPath = "/proc/stat");
    // Takes a new sample of the counters; false when they cannot be read (errorText says
    // why), and the samples stay as they were.
    bool Sample();
    // The share of time processor cpu was busy between the last two samples, 0 … 1; 0
    // before there are two samples or for a processor that is not there.
    double Usage(int cpu) const;
    // The whole machine: the mean over every processor, and the busiest one.
    double MeanUsage() const;
    double MaxUsage() const;
    int Processors() const { return int(current_.size()); }
    const std::string& errorText() const { return error_; }

private:
    std::string path_;
    std::vector<CpuTimes> previous_, current_;
    std::string error_;
};

// Throws AppError when /proc/meminfo cannot be read.
std::int32_t MemoryLoad(const std::string& meminfoPath = "/proc/meminfo");

}  // namespace blinkora
