// Whole-process cost of `orvane point` beside a C++ program that only prints a line: wall time
// of spawning each and waiting for its end, and the peak resident memory the kernel reports for
// it. Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=N
// (scripts/bench.sh does) so that both take turns under the same load.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program to its end with its output sent to /dev/null; returns its peak RSS in KiB,
// or -1 when it could not be run or failed.
long RunToEnd(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

void RunProcesses(benchmark::State& state, const std::vector<std::string>& command) {
    long peakKiB = 0;
    for (auto _ : state) {
        const long rss = RunToEnd(command);
        if (rss < 0) {
            state.SkipWithError(("'" + command[0] + "' did not run to a clean end").c_str());
            return;
        }
        peakKiB = std::max(peakKiB, rss);
    }
    state.counters["peak_rss_KiB"] = static_cast<double>(peakKiB);
}

void BM_PrintLine(benchmark::State& state) {
    RunProcesses(state, {ORVANE_PRINT_LINE_BINARY});
}
BENCHMARK(BM_PrintLine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OrvanePoint(benchmark::State& state) {
    RunProcesses(state, {ORVANE_BINARY, "point", "--lat", "45", "--lon", "50", "--ut", "13.75",
                         "--month", "3", "--day", "4", "--f107", "125.3", "--coefficients",
                         ORVANE_BENCH_DATA_DIR "/aio.bin"});
}
BENCHMARK(BM_OrvanePoint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
