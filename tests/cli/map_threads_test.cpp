// `--threads N` bounds the threads of `orvane map`: run in-process, the program's pool holds no
// more threads than asked for (the pool keeps its threads, so the count after a run is the most
// it used).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/command_line.h"
#include "support/coefficient_fixture.h"

namespace orvane::cli {
namespace {

std::size_t ThreadsOfThisProcess() {
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

int RunMap(const std::vector<std::string>& more, const std::filesystem::path& output) {
    std::vector<std::string> arguments = {
        "orvane",     "map",        "--coefficients", ORVANE_TEST_DATA_DIR "/aio.bin",
        "--date",     "2026-03-21", "--ut",           "12",
        "--f107",     "150",        "--lat-step",     "1",
        "--lon-step", "1",          "--output",       output.string()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    return RunCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(MapThreads, TheMapUsesNoMoreThreadsThanAskedFor) {
    const test::TemporaryDirectory directory;
    const std::size_t before = ThreadsOfThisProcess();
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // In rising order: the pool's threads, once started, stay.
    const struct {
        std::vector<std::string> arguments;
        std::size_t threads;
    } cases[] = {
        {{"--threads", "1"}, 1},
        {{"--threads", "1", "--minus-ut", "3", "--minus-f107", "70"}, 1},
        {{"--threads", "3", "--minus-ut", "3"}, 3},
        {{"--threads", "4"}, 4},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(RunMap(c.arguments, directory / "map.csv"), 0) << c.threads;
        EXPECT_EQ(ThreadsOfThisProcess(), before + std::min(c.threads, cores) - 1)
            << "--threads " << c.threads;
    }
}

}  // namespace
}  // namespace orvane::cli
