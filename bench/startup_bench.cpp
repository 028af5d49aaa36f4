// Whole-process cost of `orvane point` and `orvane slant` beside a C program that only prints a
// line (the yardstick), a C++ program that does the same with iostreams, and the tool linked with
// the shared C++ runtime (what static libstdc++ and libgcc save): wall time of spawning each and
// waiting for its end, and the peak resident memory the kernel reports for it. Run with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=N (scripts/bench.sh does)
// so that all take turns under the same load; scripts/bench.sh prints their ratios to the C
// program. The more repetitions, the steadier the ratios: scripts/bench.sh's default of 5 gives a
// first look, ORVANE_BENCH_REPETITIONS=60 figures to report.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "process_run.h"

namespace {

// Besides the wall time: child_cpu_us, the child's own CPU time a run (user and system), which a
// loaded machine inflates far less than the wall time; and the peak RSS, which on Linux counts
// the spawning benchmark's own pages too, so it shows differences, not sizes.
void RunProcesses(benchmark::State& state, const std::vector<std::string>& command) {
    long peakKiB = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        const orvane::bench::ChildUsage usage = orvane::bench::RunToEndWithUsage(command);
        if (usage.peakKiB < 0) {
            state.SkipWithError(("'" + command[0] + "' did not run to a clean end").c_str());
            return;
        }
        peakKiB = std::max(peakKiB, usage.peakKiB);
        cpuSeconds += usage.cpuSeconds;
    }
    state.counters["peak_rss_KiB"] = static_cast<double>(peakKiB);
    state.counters["child_cpu_us"] =
        benchmark::Counter(1e6 * cpuSeconds, benchmark::Counter::kAvgIterations);
}

// One value, with every input given, as a script asks for it.
std::vector<std::string> PointCommand(const char* binary) {
    return {binary,    "point", "--lat",          "45",
            "--lon",   "50",    "--ut",           "13.75",
            "--month", "3",     "--day",          "4",
            "--f107",  "125.3", "--coefficients", ORVANE_BENCH_DATA_DIR "/aio.bin"};
}

// Short repetitions (some 25 runs each), so that the interleaving takes turns often and a change
// of the machine's load falls on every program alike.
constexpr double kRepetitionSeconds = 0.05;

void BM_PrintLineC(benchmark::State& state) {
    RunProcesses(state, {ORVANE_PRINT_LINE_C_BINARY});
}
BENCHMARK(BM_PrintLineC)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kRepetitionSeconds);

void BM_PrintLineCxx(benchmark::State& state) {
    RunProcesses(state, {ORVANE_PRINT_LINE_BINARY});
}
BENCHMARK(BM_PrintLineCxx)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kRepetitionSeconds);

void BM_OrvanePoint(benchmark::State& state) {
    RunProcesses(state, PointCommand(ORVANE_BINARY));
}
BENCHMARK(BM_OrvanePoint)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kRepetitionSeconds);

void BM_OrvanePointSharedRuntime(benchmark::State& state) {
    RunProcesses(state, PointCommand(ORVANE_SHARED_RUNTIME_BINARY));
}
BENCHMARK(BM_OrvanePointSharedRuntime)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kRepetitionSeconds);

void BM_OrvaneSlant(benchmark::State& state) {
    RunProcesses(state,
                 {ORVANE_BINARY, "slant", "--lat",          "45",
                  "--lon",       "50",    "--azimuth",      "120",
                  "--elevation", "20",    "--ut",           "13.75",
                  "--month",     "3",     "--day",          "4",
                  "--f107",      "125.3", "--coefficients", ORVANE_BENCH_DATA_DIR "/aio.bin"});
}
BENCHMARK(BM_OrvaneSlant)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kRepetitionSeconds);

}  // namespace
