#include "SystemLoad.h"

#include <QCoreApplication>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Convert.h"

namespace blinkora {
namespace {

bool readFile(const std::string& path, std::string& text, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = QCoreApplication::translate("SystemLoad", "Nelze číst %1: %2")
                    .arg(QString::fromStdString(path), QString::fromLocal8Bit(std::strerror(errno)))
                    .toStdString();
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

std::uint64_t number(std::string_view& rest)
{
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    std::uint64_t value = 0;
    auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    rest.remove_prefix(std::size_t(p - rest.data()));
    return ec == std::errc() ? value : 0;
}

}  // namespace

std::vector<CpuTimes> ParseProcStat(std::string_view text)
{
    std::vector<CpuTimes> cpus;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.size() < 4 || line.substr(0, 3) != "cpu" || line[3] < '0' || line[3] > '9') continue;
        line.remove_prefix(3);
        const std::uint64_t index = number(line);
        // user nice system idle iowait irq softirq steal; idle and iowait are not busy.
        std::uint64_t f[8] = {};
        for (auto& v : f) v = number(line);
        CpuTimes t;
        for (auto v : f) t.total += v;
        t.busy = t.total - f[3] - f[4];
        if (index >= cpus.size()) cpus.resize(std::size_t(index) + 1);
        cpus[std::size_t(index)] = t;
    }
    return cpus;
}

std::optional<std::int32_t> ParseMemInfo(std::string_view text)
{
    auto field = [&](std::string_view name) -> std::optional<std::uint64_t> {
        const std::size_t at = text.find(name);
        if (at == std::string_view::npos || (at > 0 && text[at - 1] != '\n')) return std::nullopt;
        std::string_view rest = text.substr(at + name.size());
        return number(rest);
    };
    const auto total = field("MemTotal:"), available = field("MemAvailable:");
    if (!total || !available || *total == 0 || *available > *total) return std::nullopt;
    return std::int32_t(((*total - *available) * 200 + *total) / (2 * *total));
}

CpuUsage::CpuUsage(std::string statPath) : path_(std::move(statPath)) {}

bool CpuUsage::Sample()
{
    std::string text;
    if (!readFile(path_, text, error_)) return false;
    auto cpus = ParseProcStat(text);
    if (cpus.empty()) {
        error_ = QCoreApplication::translate("SystemLoad", "%1 neobsahuje údaje o procesorech").arg(QString::fromStdString(path_)).toStdString();
        return false;
    }
    previous_ = std::move(current_);
    current_ = std::move(cpus);
    return true;
}

double CpuUsage::Usage(int cpu) const
{
    if (cpu < 0 || std::size_t(cpu) >= current_.size() || std::size_t(cpu) >= previous_.size()) return 0;
    const CpuTimes& a = previous_[std::size_t(cpu)];
    const CpuTimes& b = current_[std::size_t(cpu)];
    // Counters of a processor that went offline and came back may start again from 0.
    if (b.total <= a.total || b.busy < a.busy) return 0;
    return double(b.busy - a.busy) / double(b.total - a.total);
}

double CpuUsage::MeanUsage() const
{
    if (current_.empty()) return 0;
    double sum = 0;
    for (int cpu = 0; cpu < Processors(); ++cpu) sum += Usage(cpu);
    return sum / Processors();
}

double CpuUsage::MaxUsage() const
{
    double most = 0;
    for (int cpu = 0; cpu < Processors(); ++cpu) most = std::max(most, Usage(cpu));
    return most;
}

std::int32_t MemoryLoad(const std::string& meminfoPath)
{
    std::string text, error;
    if (!readFile(meminfoPath, text, error)) throw AppError(error);
    if (auto load = ParseMemInfo(text)) return *load;
    throw AppError(QCoreApplication::translate("SystemLoad", "%1 neobsahuje MemTotal a MemAvailable")
                       .arg(QString::fromStdString(meminfoPath))
                       .toStdString());
}

}  // namespace blinkora
