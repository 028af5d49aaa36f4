// The files of a fit run: what is refused before any work, and that a failed run leaves the
// coefficient file, the report and the reference as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "fit/fit_run.h"
#include "platform/exceptions.h"
#include "support/coefficient_fixture.h"
#include "synthetic_grid.h"

namespace orvane::fit {
namespace {

namespace fs = std::filesystem;
using orvane::test::TemporaryDirectory;

// A missing file reads as an empty text, so a comparison with the earlier contents also fails when
// the file has been removed.
std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fault's message and the progress lines the run got out before it stopped.
struct Failure {
    // Stays empty when the run did not fail.
    std::string message;
    std::vector<std::string> progress;
};

// Expects RunFit to throw. If it returns instead, ADD_FAILURE marks the test as failed and goes
// on, which a function with a return value needs, as FAIL would return nothing. Exceptions of
// types other than Exception pass through to the test framework.
Failure FailedRun(const FitRunOptions& options) {
    Failure failure;
    try {
        // Lines are added to `failure` as they come, so those from before the throw are kept.
        RunFit(options, [&](const std::string& line) { failure.progress.push_back(line); });
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        failure.message = error.Message();
    }
    return failure;
}

struct SmallRun {
    TemporaryDirectory directory;
    // Declared after `directory`, because members are initialised in order of declaration and this
    // one uses it.
    fs::path reference = directory / "grid.csv";
    SmallRun() {
        test::WriteGridFile(reference, test::SmallGrid{}, test::PositiveTiedCoefficients(4));
    }
    FitRunOptions Options(const fs::path& output) const {
        FitRunOptions options = test::QuickFitOptions(reference, output);
        // Two sweeps are enough here: these tests look at messages and files, not at how good the
        // fit is.
        options.fit.sweeps = 2;
        return options;
    }
};

TEST(FitFiles, AReferenceOfZeroTecIsAnErrorAndWritesNothing) {
    TemporaryDirectory directory;
    const auto reference = directory / "zero.csv";
    {
        // The block closes the stream, so the whole grid is on disk before the run reads it. Two
        // values on each of five axes make 32 rows, the first being -30,-180,1,1,15,70,0.
        std::ofstream out(reference);
        out << "lat,lon,ut,month,day,f107,vtec\n";
        for (float flux : {70.0f, 220.0f})
            for (int month : {1, 7})
                for (float ut : {1.0f, 13.0f})
                    for (float lat : {-30.0f, 30.0f})
                        for (float lon : {-180.0f, 0.0f})
                            out << lat << ',' << lon << ',' << ut << ',' << month << ",15," << flux
                                << ",0\n";
    }
    FitRunOptions options = test::QuickFitOptions(reference, directory / "aio.bin");
    options.floor = 0;  // a floor would lift the fit off zero
    const Failure failure = FailedRun(options);
    EXPECT_EQ(failure.message,
              "The fitted tables are zero: a fit that is zero everywhere (a reference TEC of 0 "
              "everywhere) cannot be scaled to 16-bit coefficients");
    // The message speaks of fitted tables, so the fit has already run; the output name must still
    // be unused.
    EXPECT_FALSE(fs::exists(directory / "aio.bin"));
}

// A report that cannot be written stops the run before the fit, and no coefficient file appears.
TEST(FitFiles, AReportThatCannotBeWrittenStopsTheRunBeforeTheFit) {
    SmallRun run;
    FitRunOptions options = run.Options(run.directory / "aio.bin");
    // The folder "missing" is never made, so opening the file fails with the system's message for
    // a path that does not exist.
    options.report = (run.directory / "missing" / "report.md").string();
    const Failure failure = FailedRun(options);
    EXPECT_EQ(failure.message,
              "cannot write output file '" + options.report + "': No such file or directory");
    // The text after << is evaluated only when the expectation fails, that is when there is a last
    // line for back() to return.
    EXPECT_TRUE(failure.progress.empty()) << "the run got as far as: " << failure.progress.back();
    EXPECT_FALSE(fs::exists(run.directory / "aio.bin"));
}

TEST(FitFiles, AnOutputThatCannotBeWrittenStopsTheRunBeforeTheFit) {
    SmallRun run;
    FitRunOptions options = run.Options(run.directory / "missing" / "aio.bin");
    const Failure failure = FailedRun(options);
    EXPECT_EQ(failure.message,
              "cannot write output file '" + options.output + "': No such file or directory");
    EXPECT_TRUE(failure.progress.empty()) << "the run got as far as: " << failure.progress.back();
}

// An earlier coefficient file stays as it was when the report fails.
TEST(FitFiles, AFailedReportKeepsTheEarlierCoefficientFile) {
    SmallRun run;
    const auto output = run.directory / "aio.bin";
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the run starts.
    std::ofstream(output) << "earlier";
    FitRunOptions options = run.Options(output);
    options.report = (run.directory / "missing" / "report.md").string();
    // The message is not needed, but FailedRun still fails the test if the run succeeds.
    FailedRun(options);
    // Comparing inside EXPECT_TRUE keeps the bytes of a coefficient file out of the failure
    // message.
    EXPECT_TRUE(FileText(output) == "earlier") << "the earlier file was replaced";
}

// One way of naming the reference file a second time, and the option that is given that name.
struct SameFileCase {
    const char* name;
    // Makes the output (or report) name that leads to the reference file; returns it.
    fs::path (*name_for)(const fs::path& reference);
    // When true, the name goes to the report and the output keeps its own name, aio.bin.
    bool asReport;
};

// Found by GoogleTest through the namespace of the type; without it a failing case would be
// printed as raw bytes.
void PrintTo(const SameFileCase& c, std::ostream* out) {
    *out << c.name;
}

class OutputNamingTheReference : public ::testing::TestWithParam<SameFileCase> {};

TEST_P(OutputNamingTheReference, IsRefusedAndTheReferenceKept) {
    SmallRun run;
    const std::string before = FileText(run.reference);
    // May create a link on disk, so it is called once, after SmallRun has written the file that
    // the link leads to.
    const fs::path name = GetParam().name_for(run.reference);
    FitRunOptions options = run.Options(run.directory / "aio.bin");
    (GetParam().asReport ? options.report : options.output) = name.string();
    const Failure failure = FailedRun(options);
    // The message quotes both names as they were given, not resolved: for the symbolic link,
    // '.../link.csv' is the reference file '.../grid.csv'.
    EXPECT_EQ(failure.message, std::string(GetParam().asReport ? "--report" : "--output") + " '" +
                                   name.string() + "' is the reference file '" +
                                   run.reference.string() + "'");
    EXPECT_TRUE(failure.progress.empty());
    EXPECT_TRUE(FileText(run.reference) == before) << "the reference was changed";
}

// The cases run from equal names to names that share only the file. The lambdas capture nothing,
// which lets them convert to the plain function pointer in SameFileCase.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputNamingTheReference,
    ::testing::Values(
        SameFileCase{"SameName", [](const fs::path& r) { return r; }, false},
        SameFileCase{"OtherSpelling",
                     [](const fs::path& r) { return r.parent_path() / "." / r.filename(); }, false},
        SameFileCase{"SymbolicLink",
                     [](const fs::path& r) {
                         // Resolving the path is enough to see that this is the reference.
                         fs::create_symlink(r, r.parent_path() / "link.csv");
                         return r.parent_path() / "link.csv";
                     },
                     false},
        SameFileCase{"HardLink",
                     [](const fs::path& r) {
                         // Resolving the path does not help here: both names are real entries in
                         // the folder, and only the identity of the file shows that they are one.
                         fs::create_hard_link(r, r.parent_path() / "hard.csv");
                         return r.parent_path() / "hard.csv";
                     },
                     false},
        SameFileCase{"Report", [](const fs::path& r) { return r; }, true}));

// Neither file exists when the run starts, so the clash has to be found from the names, not from a
// file on disk.
TEST(FitFiles, TheReportNamingTheOutputIsRefused) {
    SmallRun run;
    FitRunOptions options = run.Options(run.directory / "aio.bin");
    options.report = (run.directory / "aio.bin").string();
    const Failure failure = FailedRun(options);
    EXPECT_EQ(failure.message,
              "--report '" + options.report + "' is the --output file '" + options.output + "'");
    EXPECT_FALSE(fs::exists(run.directory / "aio.bin"));
}

// A FIFO would block the open until a writer comes; a directory reads as an error only later.
TEST(FitFiles, AReferenceThatIsNoRegularFileIsRefusedAtOnce) {
    TemporaryDirectory directory;
    const auto fifo = directory / "fifo.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(directory / "folder.csv");
    const struct {
        fs::path reference;
        const char* reason;
    } cases[] = {{fifo, "not a regular file"}, {directory / "folder.csv", "Is a directory"}};
    for (const auto& [reference, reason] : cases) {
        const FitRunOptions options = test::QuickFitOptions(reference, directory / "aio.bin");
        // Runs on a thread of its own so that a blocked open cannot hang the test. `options` is
        // captured by reference and declared before `run`, so it outlives the task.
        auto run = std::async(std::launch::async, [&] { return FailedRun(options); });
        if (run.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Unblock the reader so that the test can end.
            std::ofstream{fifo};
            // FAIL returns from the test, and the destructor of a future from std::async waits for
            // its task, so the reader has to be unblocked by then.
            FAIL() << reference << " blocked the run";
        }
        EXPECT_EQ(run.get().message,
                  "Cannot open reference file '" + reference.string() + "': " + reason);
    }
    EXPECT_FALSE(fs::exists(directory / "aio.bin"));
}

}  // namespace
}  // namespace orvane::fit
