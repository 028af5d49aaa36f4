// `orvane ionex` on several threads writes what one thread writes, byte for byte: whole days side
// by side, maps side by side when the days are few, and the pictures; a run that fails reports
// the first failing day's error and keeps the same files as on one thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "cli/ionex_files.h"
#include "program_text.h"
#include "run_program.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

using test::ProgramRun;
using test::ReadText;
using test::TemporaryDirectory;

const std::string kCoefficients = std::string(ORVANE_TEST_DATA_DIR) + "/aio.bin";

// A latitude form's effective F10.7, which the next day takes with --persist: maps node by node.
constexpr const char* kModipValues =
    "form,valid_from,valid_to,f0,f1,f2,basis,basis_low,basis_high,points,places,rms_before,"
    "bias_before,rms_after,bias_after\n"
    "latitude,2020-01-08T00:00:00Z,2020-01-09T00:00:00Z,100,0.5,0.002,modip,-70,70,100,10,1,0,1,0"
    "\n";

// Every file a run left in its folder, by name, with the IONEX creation time taken out (the
// minute of the run).
std::map<std::string, std::string> FilesOf(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::string text = ReadText(entry.path());
        const std::size_t created = text.find("PGM / RUN BY / DATE");
        if (created != std::string::npos && created >= 60)
            text.erase(created - 60, 81);  // the 80 columns and the line end
        files[std::filesystem::relative(entry.path(), folder).string()] = text;
    }
    return files;
}

struct RunOfFiles {
    ProgramRun run;
    std::map<std::string, std::string> files;
};

RunOfFiles RunWithThreads(std::vector<std::string> arguments, const std::string& threads,
                          const std::vector<std::string>& folders = {}) {
    TemporaryDirectory directory;
    test::WriteText(directory / "modip.csv", kModipValues);
    for (const std::string& folder : folders)
        std::filesystem::create_directories(directory / folder);
    arguments.insert(arguments.end(), {"--coefficients", kCoefficients, "--threads", threads});
    RunOfFiles result{test::RunProgram(ORVANE_BINARY, arguments, directory.Path()), {}};
    std::filesystem::remove(directory / "modip.csv");
    result.files = FilesOf(directory.Path());
    return result;
}

struct ThreadedRun {
    const char* name;
    std::vector<std::string> arguments;
    std::size_t files;  // that the run writes
};

const ThreadedRun kRuns[] = {
    // One day: its maps side by side, the RMS maps after all the TEC maps.
    {"OneDay",
     {"ionex", "--date", "2024-03-01", "--f107", "150", "--interval", "1", "--output", "day.inx"},
     1},
    {"OneDayWithoutRms",
     {"ionex", "--date", "2024-03-01", "--f107", "150", "--no-rms", "--output", "day.inx"},
     1},
    // Fewer days than threads: maps side by side across the days, each day's file in turn.
    {"ThreeDays",
     {"ionex", "--from", "2024-02-28", "--to", "2024-03-01", "--output-dir", "out"},
     3},
    // Many days: whole days side by side.
    {"TwentyDays",
     {"ionex", "--from", "2023-12-25", "--to", "2024-01-13", "--output-dir", "out"},
     20},
    // F10.7 that depends on the place: each day's node values shared by its maps.
    {"LatitudeForm",
     {"ionex", "--from", "2020-01-08", "--to", "2020-01-09", "--effective-f107", "modip.csv",
      "--persist", "--output-dir", "out"},
     2},
    // The pictures of every map, drawn side by side after the files.
    {"Pictures",
     {"ionex", "--from", "2024-02-28", "--to", "2024-02-29", "--interval", "12", "--output-dir",
      "out", "--png-dir", "pictures"},
     2 + 2 * 3},
};

void PrintTo(const ThreadedRun& run, std::ostream* out) {
    *out << run.name;
}

class IonexThreads : public ::testing::TestWithParam<ThreadedRun> {};

TEST_P(IonexThreads, WriteWhatOneThreadWrites) {
    const ThreadedRun& c = GetParam();
    const RunOfFiles one = RunWithThreads(c.arguments, "1");
    ASSERT_EQ(one.run.exitStatus, 0) << one.run.err;
    EXPECT_EQ(one.files.size(), c.files);
    const RunOfFiles four = RunWithThreads(c.arguments, "4");
    ASSERT_EQ(four.run.exitStatus, 0) << four.run.err;
    EXPECT_EQ(four.run.err, one.run.err);
    ASSERT_EQ(four.files.size(), one.files.size());
    for (const auto& [name, bytes] : one.files) EXPECT_TRUE(four.files.at(name) == bytes) << name;
}

INSTANTIATE_TEST_SUITE_P(Runs, IonexThreads, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases above run both ways of cutting the work on four threads.
TEST(IonexThreadsCases, CoverBothWaysOfCuttingTheWork) {
    EXPECT_FALSE(cli::WholeDaysToWorkers(3, 4));
    EXPECT_TRUE(cli::WholeDaysToWorkers(20, 4));
    EXPECT_TRUE(cli::WholeDaysToWorkers(3, 1));  // one thread: day after day
}

struct FailingRun {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> folders;  // made before the run, where day files would go
    std::string error;                 // the message names this
    std::size_t files;                 // the day files kept
};

const FailingRun kFailingRuns[] = {
    // Days 5 and 12 cannot be written (their names are folders): day 5 is reported, days 1-4
    // kept, whichever thread reaches day 12 first.
    {"WholeDays",
     {"ionex", "--from", "2024-01-01", "--to", "2024-01-20", "--output-dir", "out"},
     {"out/orvg0050.24i", "out/orvg0120.24i"},
     "'out/orvg0050.24i'",
     4},
    {"MapByMap",
     {"ionex", "--from", "2024-01-01", "--to", "2024-01-03", "--output-dir", "out"},
     {"out/orvg0020.24i", "out/orvg0030.24i"},
     "'out/orvg0020.24i'",
     1},
};

void PrintTo(const FailingRun& run, std::ostream* out) {
    *out << run.name;
}

class IonexThreadsFailing : public ::testing::TestWithParam<FailingRun> {};

TEST_P(IonexThreadsFailing, ReportTheFirstFailingDayAndKeepTheDaysBefore) {
    const FailingRun& c = GetParam();
    const RunOfFiles one = RunWithThreads(c.arguments, "1", c.folders);
    EXPECT_EQ(one.run.exitStatus, 1);
    EXPECT_NE(one.run.err.find(c.error), std::string::npos) << one.run.err;
    EXPECT_EQ(one.files.size(), c.files);
    for (const char* threads : {"2", "4", "8"}) {
        const RunOfFiles many = RunWithThreads(c.arguments, threads, c.folders);
        EXPECT_EQ(many.run.exitStatus, 1) << threads;
        EXPECT_EQ(many.run.err, one.run.err) << threads;
        EXPECT_TRUE(many.files == one.files) << threads;  // no temporary file left either
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, IonexThreadsFailing, ::testing::ValuesIn(kFailingRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// A model whose values IONEX cannot hold fails on the first map of the first day, on any number
// of threads and either way of cutting the work, and writes no file.
TEST(IonexThreadsFailingMaps, ReportTheFirstMapsError) {
    TemporaryDirectory directory;
    test::WriteCoefficientFile(directory / "wild.bin", test::RandomCoefficients(21));
    for (const char* last : {"2024-01-02", "2024-01-20"}) {
        std::string first;
        for (const char* threads : {"1", "4"}) {
            const ProgramRun run =
                test::RunProgram(ORVANE_BINARY,
                                 {"ionex", "--from", "2024-01-01", "--to", last, "--output-dir",
                                  "out", "--coefficients", "wild.bin", "--threads", threads},
                                 directory.Path());
            EXPECT_EQ(run.exitStatus, 1) << last << ", " << threads;
            EXPECT_NE(run.err.find("cannot be written to IONEX"), std::string::npos) << run.err;
            if (first.empty()) first = run.err;
            EXPECT_EQ(run.err, first) << last << ", " << threads;
            EXPECT_TRUE(std::filesystem::is_empty(directory / "out")) << last << ", " << threads;
        }
    }
}

}  // namespace
}  // namespace orvane
