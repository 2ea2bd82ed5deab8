// The cost of one evaluation pass: every line of a memo handed to its evaluator.
#include <benchmark/benchmark.h>

#include "engine/modes/ConditionRules.h"

using namespace blinkora;

static void BM_KeyMemoPass(benchmark::State& state)
{
    const auto& lines = DefaultKeyLines();
    const int code = int(state.range(0));
    for (auto _ : state)
        for (const auto& line : lines) benchmark::DoNotOptimize(MatchKeyLine(line, code));
}
BENCHMARK(BM_KeyMemoPass)->Arg(65)->Arg(13);

static void BM_CpuMemoPass(benchmark::State& state)
{
    const auto& lines = DefaultCpuLines();
    for (auto _ : state)
        for (const auto& line : lines) benchmark::DoNotOptimize(MatchCpuRamLine(line, 30, 50));
}
BENCHMARK(BM_CpuMemoPass);

BENCHMARK_MAIN();
