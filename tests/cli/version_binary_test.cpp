// --version of every command-line program: its name and the project's version, and for `orvane`
// the coefficient file and F10.7 tables it takes when no option names them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_text.h"
#include "run_program.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

using test::Lines;
using test::ProgramRun;
using test::TemporaryDirectory;

const std::string kVersion = ORVANE_PROJECT_VERSION;

TEST(Version, EveryProgramNamesItselfAndTheProjectsVersion) {
    struct Program {
        const char* path;
        const char* name;
    };
    const Program programs[] = {
        {ORVANE_BINARY, "orvane"},
        {ORVANE_FIT_BINARY, "orvane-fit"},
        {ORVANE_FIT_FLOOR_BINARY, "orvane-fit-floor"},
        {ORVANE_FIT_UNCERTAINTY_BINARY, "orvane-fit-uncertainty"},
#ifdef ORVANE_FIT_PICTURES_BINARY
        {ORVANE_FIT_PICTURES_BINARY, "orvane-fit-pictures"},
#endif
    };
    const TemporaryDirectory directory;
    for (const Program& program : programs) {
        // The fitters' required options are not needed to ask for the version.
        const ProgramRun run = test::RunProgram(program.path, {"--version"}, directory.Path());
        EXPECT_EQ(run.exitStatus, 0) << program.name << ": " << run.err;
        EXPECT_EQ(run.err, "") << program.name;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_FALSE(lines.empty()) << program.name;
        EXPECT_EQ(lines[0], std::string(program.name) + " " + kVersion);
    }
}

TEST(Version, OrvaneNamesTheDataItWouldUse) {
    const TemporaryDirectory directory;
    const std::filesystem::path folder = std::filesystem::canonical(directory.Path());
    const ProgramRun none = test::RunProgram(ORVANE_BINARY, {"--version"}, folder);
    const std::vector<std::string> noneLines = Lines(none.out);
    ASSERT_EQ(noneLines.size(), 3u) << none.out;
    // A build-tree program takes the shipped file of the source tree.
    EXPECT_EQ(
        noneLines[1],
        "coefficient file: " +
            (std::filesystem::path(ORVANE_TEST_DATA_DIR) / "aio.bin").lexically_normal().string());
    // The shipped table, from the installed or the source tree's data folder.
    EXPECT_TRUE(noneLines[2].starts_with("F10.7 tables: /")) << noneLines[2];
    EXPECT_TRUE(noneLines[2].ends_with("/f107_daily.csv.gz")) << noneLines[2];

    test::WriteCoefficientFile(folder / "aio.bin", test::RandomCoefficients(3));
    std::filesystem::copy_file(std::filesystem::path(ORVANE_TEST_DATA_DIR) / "f107_daily.csv.gz",
                               folder / "f107_daily.csv.gz");
    const ProgramRun beside = test::RunProgram(ORVANE_BINARY, {"--version"}, folder);
    EXPECT_EQ(beside.out, "orvane " + kVersion +
                              "\ncoefficient file: " + (folder / "aio.bin").string() +
                              "\nF10.7 tables: " + (folder / "f107_daily.csv.gz").string() + "\n");
}

}  // namespace
}  // namespace orvane
