// The fitter end to end on small synthetic grids.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "fit/alternating_fit.h"
#include "fit/fit_report.h"
#include "fit/fit_run.h"
#include "model/tec_model.h"
#include "platform/exceptions.h"
#include "support/coefficient_fixture.h"
#include "synthetic_grid.h"

namespace orvane::fit {
namespace {

using orvane::test::TemporaryDirectory;

// A file that cannot be opened gives no bytes rather than an error.
std::vector<unsigned char> FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Fits a grid computed from known coefficients and checks the TEC, not the coefficients, that the
// written file gives at the same points.
TEST(FitRun, ReproducesTheTecOfAKnownCoefficientFile) {
    TemporaryDirectory directory;
    const test::SmallGrid grid;
    // The TEC values come back in the order of the grid's points. The loops below must nest in
    // that same order (flux, month, UT, latitude, longitude), since `i` simply counts through
    // them.
    const std::vector<double> truth =
        test::WriteGridFile(directory / "grid.csv.gz", grid, test::PositiveTiedCoefficients(11));
    const FitRunOptions options =
        test::QuickFitOptions(directory / "grid.csv.gz", directory / "aio.bin");
    // No progress function is passed, so the run has nowhere to report its lines.
    const FitRunResult result = RunFit(options, nullptr);

    // Read back through the calculator's own path and compare point by point.
    double squares = 0, mean = 0;
    std::size_t i = 0;
    for (float f : grid.fluxes)
        for (int m : grid.months)
            for (float h : grid.uts)
                for (float a : grid.latitudes)
                    for (float o : grid.longitudes) {
                        // The inputs go in as latitude, longitude, UT, flux, month and day; flux
                        // stands before month although the loops and the names might suggest
                        // otherwise.
                        const double tec = static_cast<double>(
                            ComputeTec({a, o, h, f, m, 15}, (directory / "aio.bin").string()));
                        squares += (tec - truth[i]) * (tec - truth[i]);
                        // The index moves on only here, after the line above has used the same
                        // point twice.
                        mean += truth[i++];
                    }
    mean /= static_cast<double>(truth.size());
    const double rms = std::sqrt(squares / static_cast<double>(truth.size()));
    // The bound scales with the grid: for a mean of 20 the rms has to stay below 0.2.
    EXPECT_LT(rms, 0.01 * mean) << "mean TEC " << mean;
    // The rms that the run reports must be that of the file as written, which is why it is
    // compared with the one computed from the file read back.
    EXPECT_NEAR(result.fitted.rms, rms, 1e-9 * mean);
    EXPECT_EQ(result.heldOutPoints, 0u);
}

// Both runs write the same output name, so the bytes of the first are taken before the second
// replaces them. Two starts and a hold-out bring those parts of the fit into the comparison as
// well.
TEST(FitRun, GivesTheSameFileOnAnyThreadCount) {
    TemporaryDirectory directory;
    test::WriteGridFile(directory / "grid.csv", test::SmallGrid{},
                        test::PositiveTiedCoefficients(5));
    std::vector<std::vector<unsigned char>> files;
    for (int threads : {1, 2}) {
        FitRunOptions options =
            test::QuickFitOptions(directory / "grid.csv", directory / "aio.bin");
        options.fit.starts = 2;
        options.fit.sweeps = 6;
        options.fit.threads = threads;
        options.holdoutEvery = 5;
        RunFit(options, nullptr);
        files.push_back(FileBytes(directory / "aio.bin"));
    }
    // Needed before the comparison: two files that could not be read would both be empty and count
    // as equal.
    ASSERT_EQ(files[0].size(), kCoefficientFileBytes);
    EXPECT_EQ(files[0], files[1]);
}

// The re-weighted targets (from the last sweep on: 100, or 15 under the sanitizers, which make a
// sweep some ten times slower) and the quantisation on their normal equations must still lead to
// the exact solution when there is one.
TEST(FitRun, ReWeightingStillReproducesAKnownCoefficientFile) {
    TemporaryDirectory directory;
    const test::SmallGrid grid;
    const std::vector<double> truth =
        test::WriteGridFile(directory / "grid.csv", grid, test::PositiveTiedCoefficients(6));
    FitRunOptions options = test::QuickFitOptions(directory / "grid.csv", directory / "aio.bin");
    const int sweeps = test::kSanitizedBuild ? 15 : 100;
    options.fit.sweeps = sweeps;
    // Setting firstSweep to the number of sweeps leaves the re-weighting to the end of the run, so
    // a change of `sweeps` moves both together.
    options.fit.emphasis = {.strength = 80, .width = 0.12, .floorTec = 10, .firstSweep = sweeps};
    const FitRunResult result = RunFit(options, nullptr);
    double mean = 0;
    for (double tec : truth) mean += tec;
    mean /= static_cast<double>(truth.size());
    // The run's own rms is used without reading the file back; the first test checks that the two
    // agree.
    EXPECT_LT(result.fitted.rms, 0.01 * mean) << "mean TEC " << mean;
}

TEST(FitRun, RefusesAReWeightingWithoutAWidth) {
    TemporaryDirectory directory;
    test::WriteGridFile(directory / "grid.csv", test::SmallGrid{},
                        test::PositiveTiedCoefficients(2));
    FitRunOptions options = test::QuickFitOptions(directory / "grid.csv", directory / "aio.bin");
    options.fit.emphasis.width = 0;
    // The exception has to be of type Exception; another type would fail the test.
    EXPECT_THROW(RunFit(options, nullptr), Exception);
    EXPECT_FALSE(std::filesystem::exists(directory / "aio.bin"));
}

TEST(FitRun, HoldsOutEveryNthTimeSliceWhole) {
    TemporaryDirectory directory;
    const test::SmallGrid grid;
    test::WriteGridFile(directory / "grid.csv", grid, test::PositiveTiedCoefficients(3));
    FitRunOptions options = test::QuickFitOptions(directory / "grid.csv", directory / "aio.bin");
    options.fit.sweeps = 3;
    options.holdoutEvery = 10;
    const FitRunResult result = RunFit(options, nullptr);
    // 24 (month, UT) slices: 0, 10 and 20 are held out, each with 8 x 6 x 2 points.
    EXPECT_EQ(result.heldOutPoints, 3u * 8 * 6 * 2);
    // Held-out and fitted points together make up the whole grid: 288 + 2016 = 2304, or 24 slices
    // of 96.
    EXPECT_EQ(result.fittedPoints, 21u * 8 * 6 * 2);
    // One flag for each slice, true when it was fitted. Slice 11 shows that the neighbour of a
    // held-out slice is still used.
    EXPECT_FALSE(result.fittedTimes[0]);
    EXPECT_FALSE(result.fittedTimes[10]);
    EXPECT_TRUE(result.fittedTimes[11]);
}

TEST(FitRun, ReportsAnOutputItCannotWriteAndLeavesNothingBehind) {
    TemporaryDirectory directory;
    test::WriteGridFile(directory / "grid.csv", test::SmallGrid{},
                        test::PositiveTiedCoefficients(4));
    const auto output = directory / "missing" / "aio.bin";
    FitRunOptions options = test::QuickFitOptions(directory / "grid.csv", output);
    options.fit.sweeps = 1;
    // Caught by hand rather than with EXPECT_THROW because the message is compared too. FAIL
    // returns from the test and throws nothing, so the handler does not see it.
    try {
        RunFit(options, nullptr);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(),
                  "cannot write output file '" + output.string() + "': No such file or directory");
    }
    // The one entry is grid.csv. A temporary file left behind, or the folder "missing" created on
    // the way, would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

// The report states the schedule the fit ran with, from the fitter's own constants and options.
TEST(FitRun, TheReportStatesTheScheduleOfTheRun) {
    TemporaryDirectory directory;
    test::WriteGridFile(directory / "grid.csv", test::SmallGrid{},
                        test::PositiveTiedCoefficients(5));
    FitRunOptions options = test::QuickFitOptions(directory / "grid.csv", directory / "aio.bin");
    // Two starts and seven sweeps are the numbers looked for in the report's text at the end.
    options.fit.starts = 2;
    options.fit.sweeps = 7;
    const std::string report = FitReportText(RunFit(options, nullptr), options);
    // The expected text is built from the fitter's constants, so the test still holds when their
    // values change but fails if the report writes them out by hand.
    EXPECT_NE(report.find("every " + std::to_string(kClampEvery) + " sweeps (from sweep " +
                          std::to_string(kClampFirstSweep) + " on)"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("2 random starts of 7 sweeps"), std::string::npos) << report;
}

}  // namespace
}  // namespace orvane::fit
