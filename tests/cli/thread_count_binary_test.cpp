// `--threads N` bounds the threads of every command that takes it: the program's threads are
// counted from outside (/proc/PID/task) while it runs. With N = 3 the count must reach 3, which
// shows that the counting sees the pool's threads; with N = 1 it must stay 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "run_program.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

using test::ProgramRun;
using test::TemporaryDirectory;

const std::string kData = ORVANE_TEST_DATA_DIR;
const std::string kCoefficients = kData + "/aio.bin";
const std::string kCode = kData + "/observed/codg0080.20i.gz";

// A latitude form's effective F10.7 (its value depends on the place, so maps go node by node).
constexpr const char* kModipValues =
    "form,valid_from,valid_to,f0,f1,f2,basis,basis_low,basis_high,points,places,rms_before,"
    "bias_before,rms_after,bias_after\n"
    "latitude,2020-01-08T00:00:00Z,2020-01-09T00:00:00Z,100,0.5,0.002,modip,-70,70,100,10,1,0,1,0"
    "\n";

// Rows over the model's inputs, enough to keep every worker of the batch busy for a while.
std::string BatchRows() {
    std::string text = "lat,lon,ut,month,day,f107\n";
    for (int i = 0; i < 100000; ++i)
        text += std::to_string(i % 179 - 89) + "," + std::to_string(i % 359 - 179) + "," +
                std::to_string(i % 24) + "," + std::to_string(1 + i % 12) + "," +
                std::to_string(1 + i % 28) + "," + std::to_string(70 + i % 180) + "\n";
    return text;
}

struct ThreadCase {
    const char* name;
    std::vector<std::string> arguments;  // --threads N follows them
};

const ThreadCase kCases[] = {
    {"IonexDays",
     {"ionex", "--from", "2024-01-01", "--to", "2024-01-20", "--output-dir", "days",
      "--coefficients", kCoefficients}},
    {"IonexOneDay",
     {"ionex", "--date", "2024-03-01", "--interval", "0.5", "--f107", "150", "--output", "day.inx",
      "--coefficients", kCoefficients}},
    {"MapOnTheGrid",
     {"map", "--date", "2024-03-01", "--ut", "12", "--f107", "150", "--lat-step", "0.5",
      "--lon-step", "0.5", "--output", "map.csv", "--coefficients", kCoefficients}},
    {"MapNodeByNode",
     {"map", "--time", "2020-01-08T12:00Z", "--effective-f107", "modip.csv", "--lat-step", "1",
      "--lon-step", "1", "--output", "modip.csv.out", "--coefficients", kCoefficients}},
    {"Batch",
     {"batch", "--input", "rows.csv", "--output", "rows.out", "--coefficients", kCoefficients}},
    {"Compare", {"compare", kCode, "--output", "nodes.csv", "--coefficients", kCoefficients}},
    {"EffectiveF107",
     {"effective-f107", kCode, "--form", "per-map", "--coefficients", kCoefficients}},
};

void PrintTo(const ThreadCase& c, std::ostream* out) {
    *out << c.name;
}

class ThreadsOption : public ::testing::TestWithParam<ThreadCase> {
protected:
    ThreadsOption() {
        std::ofstream(directory_ / "modip.csv") << kModipValues;
        std::ofstream(directory_ / "rows.csv") << BatchRows();
    }

    // The most threads the program had at once, run with --threads `threads`.
    std::size_t MostThreads(const std::string& threads) {
        std::vector<std::string> arguments = GetParam().arguments;
        arguments.insert(arguments.end(), {"--threads", threads});
        std::size_t most = 0;
        const ProgramRun run =
            test::RunProgramWatched(ORVANE_BINARY, arguments, directory_.Path(), [&](pid_t pid) {
                std::error_code error;
                std::size_t count = 0;
                for (std::filesystem::directory_iterator task(
                         "/proc/" + std::to_string(pid) + "/task", error);
                     !error && task != std::filesystem::directory_iterator(); task.increment(error))
                    ++count;
                most = std::max(most, count);
            });
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        return most;
    }

    TemporaryDirectory directory_;
};

TEST_P(ThreadsOption, BoundsTheThreadsOfTheRun) {
    const std::size_t three = std::min(3u, std::max(1u, std::thread::hardware_concurrency()));
    EXPECT_EQ(MostThreads("3"), three);
    EXPECT_EQ(MostThreads("1"), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, ThreadsOption, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
