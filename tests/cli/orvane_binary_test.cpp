// The `orvane` executable itself, run on coefficient files and CSV files made by the tests.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/group_delay.h"
#include "model/tec_model.h"
#include "platform/float_store.h"
#include "platform/number_text.h"
#include "program_text.h"
#include "run_program.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

using test::ProgramRun;
using test::ReadText;
using test::TemporaryDirectory;
using test::WriteText;

// Option names stand at even positions with their values right after them, and the loops below
// walk the list in steps of two. The values are the same as the ones in WindowTec(), so a change
// here needs the same change there, or the expected texts no longer belong to these inputs.
const std::vector<std::string> kDefaultInputs = {"--lat",   "45", "--lon", "50", "--ut",   "13.75",
                                                 "--month", "3",  "--day", "4",  "--f107", "125.3"};

// The first list is taken by value, so the shared lists the tests pass in stay as they are and the
// calls can be nested.
std::vector<std::string> Join(std::vector<std::string> first,
                              const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// The point command on the default inputs with one of them changed.
std::vector<std::string> PointWith(const std::string& option, const std::string& value) {
    // The option has to be one of the six defaults. Another name matches nothing in the loop and
    // would leave the default inputs unchanged.
    std::vector<std::string> arguments{"point"};
    for (std::size_t i = 0; i < kDefaultInputs.size(); i += 2) {
        arguments.push_back(kDefaultInputs[i]);
        arguments.push_back(kDefaultInputs[i] == option ? value : kDefaultInputs[i + 1]);
    }
    return arguments;
}

// A directory with a coefficient file "aio.bin" in it.
class OrvaneBinary : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a file that one test writes or removes is
    // not seen by the next.
    void SetUp() override {
        test::WriteCoefficientFile(directory_ / "aio.bin", test::RandomCoefficients(8));
    }

    // The program runs with the test's directory as its current folder. That is how it finds
    // aio.bin without --coefficients, and why the tests can name files such as in.csv without a
    // path.
    ProgramRun Run(const std::vector<std::string>& arguments, const std::string& input = "") {
        return test::RunProgram(ORVANE_BINARY, arguments, directory_.Path(), input);
    }

    // TEC for the window's default field texts, read with "," as separator.
    long double WindowTec() {
        // The expected value is computed in this process by the model itself, so the tests compare
        // the program with the library and need no stored number.
        ModelInputs inputs;
        inputs.longitude = StoreSingle(ParseFloatText("50,0", ','));
        inputs.ut = StoreSingle(ParseFloatText("13,75", ','));
        inputs.latitude = StoreSingle(ParseFloatText("45,0", ','));
        inputs.f107 = StoreSingle(ParseFloatText("125,3", ','));
        inputs.month = ParseIntegerText("3");
        inputs.day = ParseIntegerText("4");
        // The path includes the directory because the test process does not itself run in the
        // test's directory.
        return ComputeTec(inputs, (directory_ / "aio.bin").string());
    }

    // The texts are read with a comma, but the result is written with a point, which is what the
    // program prints.
    std::string WindowResultText() { return FormatResultText(WindowTec(), '.'); }

    TemporaryDirectory directory_;
};

// A failure is one line on stderr, nothing on stdout.
void ExpectOneErrorLine(const ProgramRun& run, int status, const std::string& line) {
    // The whole of stderr is compared, with its prefix and final newline, so a second line or a
    // stray warning fails the check as well.
    EXPECT_EQ(run.exitStatus, status);
    EXPECT_EQ(run.err, "orvane: " + line + "\n");
}

TEST_F(OrvaneBinary, PointPrintsTheWindowsResultText) {
    const std::string expected = WindowResultText();
    // A result of 0 could also come from a computation that did nothing, so the comparison below
    // would then prove little.
    ASSERT_NE(expected, "0");
    const ProgramRun run = Run(Join({"point"}, kDefaultInputs));
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, expected + "\n");
    EXPECT_EQ(run.err, "");

    // The same with the file named, from another directory, and with the "=" forms.
    TemporaryDirectory elsewhere;
    // The current folder of this run is new and holds no aio.bin, so the value can match only if
    // the named file is read. 45.0 and 45 must also give the same result.
    const ProgramRun named = test::RunProgram(
        ORVANE_BINARY,
        Join({"point", "--coefficients", (directory_ / "aio.bin").string()},
             {"--lat=45.0", "--lon=50.0", "--ut=13.75", "--month=3", "--day=4", "--f107=125.3"}),
        elsewhere.Path());
    EXPECT_EQ(named.exitStatus, 0);
    EXPECT_EQ(named.out, expected + "\n");
}

TEST_F(OrvaneBinary, PointTakesNegativeValues) {
    // The values are set by position: latitude, longitude, UT, F10.7, month, day. Swapping two of
    // the floats would still compile. The four floats are exact in binary, so rounding on the way
    // in cannot cause a difference.
    const ModelInputs inputs{-33.5f, -50.25f, 0.5f, 70.0f, 12, 21};
    const std::string expected =
        FormatResultText(ComputeTec(inputs, (directory_ / "aio.bin").string()), '.');
    // A negative value starts with a dash just as an option does and must still be taken as the
    // value of the option before it. The text .5 without a leading zero is accepted too.
    const ProgramRun run = Run({"point", "--lat", "-33.5", "--lon", "-50.25", "--ut", ".5",
                                "--month", "12", "--day", "21", "--f107", "70"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, expected + "\n");
}

TEST_F(OrvaneBinary, PointPrintsTheGroupDelayOnASecondLine) {
    const long double tec = WindowTec();
    // The command line takes MHz or a signal name and GroupDelayMetres() takes Hz, so 1575.42 is
    // paired with 1575.42 times 1e6. L1 and 1575.42 are the same frequency given in two ways.
    for (const auto& [frequency, hertz] :
         {std::pair{"L1", 1575.42e6L}, std::pair{"1575.42", 1575.42L * 1e6L},
          std::pair{"E5b", 1207.14e6L}}) {
        const ProgramRun run = Run(Join({"point", "--delay", frequency}, kDefaultInputs));
        EXPECT_EQ(run.exitStatus, 0);
        // The expected delay comes from the TEC before it is formatted, not from the text on the
        // first line.
        EXPECT_EQ(run.out, FormatResultText(tec, '.') + "\n" +
                               FormatResultText(cli::GroupDelayMetres(tec, hertz), '.') + "\n")
            << frequency;
    }
}

TEST_F(OrvaneBinary, PointReportsEveryErrorOnOneLine) {
    // Status 2 is for a command line that cannot be understood, and status 1 is for readable input
    // that cannot be computed, such as longitude 540 or a missing coefficient file. The two
    // overflow cases differ: 1E39 is a readable number too large for single precision, whose limit
    // is about 3.4E38, while 1E5000 is beyond even an 80-bit long double and is refused as text.
    const struct {
        std::vector<std::string> arguments;
        int status;
        // A null line means that the wording is not compared, just the status, the prefix and the
        // number of lines.
        const char* line;
    } cases[] = {
        {{"--lat", "45,0"}, 2, "--lat: '45,0' is not a valid floating point value"},
        {{"--month", "3 "}, 2, "--month: '3 ' is not a valid integer value"},
        {{"--day", "4.0"}, 2, "--day: '4.0' is not a valid integer value"},
        {{"--f107", "1E39"}, 2, "--f107: Floating point overflow"},
        {{"--ut", "1E5000"}, 2, "--ut: '1E5000' is not a valid floating point value"},
        {{"--lon", "540"},
         1,
         "Longitude 540 is outside the range the model covers (greater than -210 and less than 540 "
         "degrees)"},
        {{"--month", "14"}, 1, nullptr},  // a model range error, worded by the model
        {{"--delay", "L3"},
         2,
         "--delay: 'L3' is neither a signal (L1, L2, L5, E1, E5a, E5b) nor a frequency in MHz"},
        {{"--delay", "1575.42e6"},
         2,
         "--delay: 1575.42e6 MHz is outside 100 MHz to 100 GHz (100 to 100000 MHz), where the "
         "first-order "
         "delay holds"},
        {{"--delay", "10.7"},
         2,
         "--delay: 10.7 MHz is outside 100 MHz to 100 GHz (100 to 100000 MHz), where the "
         "first-order delay "
         "holds"},
        {{"--coefficients", "missing.bin"},
         1,
         "Cannot open coefficient file 'missing.bin': No such file or directory"},
        {{"--colour"}, 2, "The following argument was not expected: --colour (see --help)"},
        {{"--lat", "1", "--lat", "2"}, 2, "--lat: At Most 1 required but received 2 (see --help)"},
    };
    for (const auto& c : cases) {
        // Later values of an option replace the defaults, so each case changes one input.
        std::vector<std::string> arguments{"point"};
        // A default is left out when the case gives that option itself. Keeping both would give
        // the option twice, which is an error of its own, as the last case shows with two --lat.
        // Cases such as --delay or --colour replace nothing and keep the six defaults.
        for (std::size_t i = 0; i < kDefaultInputs.size(); i += 2) {
            if (std::find(c.arguments.begin(), c.arguments.end(), kDefaultInputs[i]) ==
                c.arguments.end()) {
                arguments.push_back(kDefaultInputs[i]);
                arguments.push_back(kDefaultInputs[i + 1]);
            }
        }
        arguments = Join(arguments, c.arguments);
        const ProgramRun run = Run(arguments);
        // A failed point run must not print a partial result before its error.
        EXPECT_EQ(run.out, "") << c.arguments.front();
        if (c.line != nullptr) {
            ExpectOneErrorLine(run, c.status, c.line);
        } else {
            EXPECT_EQ(run.exitStatus, c.status);
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            EXPECT_TRUE(run.err.starts_with("orvane: ")) << run.err;
        }
    }
    // Five inputs are missing here, but the message names just the first of them.
    ExpectOneErrorLine(Run({"point", "--lat", "45"}), 2, "--lon is required (see --help)");
}

// An option whose value is empty or left out is the option named in the error, whichever
// option follows it.
TEST_F(OrvaneBinary, AMissingValueNamesItsOption) {
    // These are command lines as a user would type them, with the command's name first and then
    // pairs of option and value. The loop below relies on that layout when it takes them apart.
    const std::vector<std::string> point = Join({"point"}, kDefaultInputs);
    const std::vector<std::string> map = {"map", "--date", "2026-03-21", "--ut",
                                          "12",  "--f107", "150"};
    const std::vector<std::string> ionex = {"ionex", "--date", "2026-03-21", "--f107", "150"};
    const std::vector<std::string> curve = {"curve", "--over", "day",    "--lat",      "45",
                                            "--lon", "50",     "--date", "2026-03-21", "--f107",
                                            "150",   "--ut",   "12"};
    const struct {
        std::vector<std::string> command;
        std::string option;
        std::string emptyMessage;  // for "--option=" and "--option ''"
    } cases[] = {
        {point, "--lat", "'' is not a valid floating point value"},
        {point, "--lon", "'' is not a valid floating point value"},
        {point, "--ut", "'' is not a valid floating point value"},
        {point, "--month", "'' is not a valid integer value"},
        {point, "--day", "'' is not a valid integer value"},
        {point, "--f107", "'' is not a valid floating point value"},
        {point, "--delay",
         "'' is neither a signal (L1, L2, L5, E1, E5a, E5b) nor a frequency in MHz"},
        {map, "--date", "'' is not a date of the calendar (YYYY-MM-DD)"},
        {map, "--ut", "'' is not a valid floating point value"},
        {map, "--f107", "'' is not a valid floating point value"},
        {map, "--lat-step", "'' is not a valid floating point value"},
        {map, "--lon-step", "'' is not a valid floating point value"},
        {ionex, "--date", "'' is not a date of the calendar (YYYY-MM-DD)"},
        {ionex, "--f107", "'' is not a valid floating point value"},
        {ionex, "--interval", "'' is not a valid floating point value"},
        {curve, "--lat", "'' is not a valid floating point value"},
        {curve, "--lon", "'' is not a valid floating point value"},
        {curve, "--date", "'' is not a date of the calendar (YYYY-MM-DD)"},
        {curve, "--ut", "'' is not a valid floating point value"},
        {curve, "--f107", "'' is not a valid floating point value"},
    };
    for (const auto& c : cases) {
        // The command's other options and their values; the option under test goes first, so
        // that its value would be the next option.
        const std::string name = c.command.front();
        std::vector<std::string> rest;
        // The walk starts at 1 to skip the command's name and copies the pairs except the one
        // under test. An option that the command line does not hold, such as --delay for point,
        // removes nothing.
        for (std::size_t i = 1; i + 1 < c.command.size(); i += 2) {
            if (c.command[i] != c.option) rest = Join(rest, {c.command[i], c.command[i + 1]});
        }
        // At least one pair must remain, because front() of an empty vector is undefined. For
        // --lat of point the remaining list starts with --lon, so --lon is the name expected in
        // the message about the next option.
        const std::string next = rest.front();
        const std::string line = c.option + ": " + c.emptyMessage;
        // An empty value after the equals sign, an empty argument of its own and the joined form
        // at the end of the line must give the same message. In the second form the empty argument
        // must not be dropped, or the next option would be taken as the value.
        ExpectOneErrorLine(Run(Join({name, c.option + "="}, rest)), 2, line);
        ExpectOneErrorLine(Run(Join({name, c.option, ""}, rest)), 2, line);
        ExpectOneErrorLine(Run(Join(Join({name}, rest), {c.option + "="})), 2, line);
        // With no value at all, the next option must not be swallowed as the value. The message
        // names both, for example --lat and '--lon', so the user sees where the gap is.
        ExpectOneErrorLine(
            Run(Join({name, c.option}, rest)), 2,
            c.option + ": the value is missing ('" + next + "' is the next option) (see --help)");
    }
    // Options that are no numbers say the same.
    ExpectOneErrorLine(
        Run({"batch", "--output", "--delay", "L1"}), 2,
        "--output: the value is missing ('--delay' is the next option) (see --help)");
    // A file name can be nearly any text, so '--lat' could pass as one. It is still reported as an
    // option that follows a missing value.
    ExpectOneErrorLine(
        Run(Join({"point", "--coefficients"}, kDefaultInputs)), 2,
        "--coefficients: the value is missing ('--lat' is the next option) (see --help)");
    // A value that is an option's name joined to its own value is still that option.
    ExpectOneErrorLine(Run({"point", "--lat", "--lon=50", "--ut", "1", "--month", "3", "--day", "4",
                            "--f107", "70"}),
                       2,
                       "--lat: the value is missing ('--lon=50' is the next option) (see --help)");
    // A value at the end is missing as before.
    ExpectOneErrorLine(Run(Join({"point", "--lon", "50", "--ut", "1", "--month", "3", "--day", "4",
                                 "--f107", "70"},
                                {"--lat"})),
                       2, "--lat: 1 required DEG missing (see --help)");
}

// The help of point gives for each input the values that are taken; values at the ends of
// those ranges are computed and values beyond them refused.
// An empty file or folder name is refused by its option (exit status 2), not taken as standard
// input or output or the current folder, in every command that names files.
TEST_F(OrvaneBinary, EmptyFileNamesAreRefusedByTheirOption) {
    // The command lines are complete apart from the option under test, so a missing input cannot
    // be the error that is reported first.
    const std::vector<std::string> point = Join({"point"}, kDefaultInputs);
    // This line already holds --output map.png, so the --output case for map gives the option
    // twice. The empty name is the error expected there, not the count.
    const std::vector<std::string> map = {"map", "--date",   "2026-03-21", "--ut",
                                          "12",  "--f107",   "150",        "--format",
                                          "png", "--output", "map.png"};
    const std::vector<std::string> ionex = {"ionex",      "--from", "2026-03-21", "--to",
                                            "2026-03-21", "--f107", "150"};
    const struct {
        std::vector<std::string> command;
        // The second text is the kind of name in the message, a file or a folder.
        std::string option, what;
    } cases[] = {
        {point, "--coefficients", "file"},
        {point, "--f107-table", "file"},
        {{"batch"}, "--input", "file"},
        {{"batch"}, "--output", "file"},
        {{"batch"}, "--coefficients", "file"},
        {map, "--pierce-points", "file"},
        {map, "--output", "file"},
        {ionex, "--output-dir", "folder"},
        {ionex, "--png-dir", "folder"},
        {{"curve", "--lat", "45", "--lon", "50", "--date", "2026-03-21", "--f107", "150"},
         "--output",
         "file"},
        {{"f107", "--date", "2017-01-01"}, "--output", "file"},
        {{"slant", "--lat", "45", "--lon", "50", "--azimuth", "0", "--elevation", "20", "--time",
          "2017-01-01T12:00Z"},
         "--f107-table",
         "file"},
    };
    for (const auto& c : cases) {
        const std::string line = c.option + ": '' is not a " + c.what + " name (see --help)";
        // Both spellings of an empty value are tried, joined with an equals sign and as an
        // argument of its own.
        ExpectOneErrorLine(Run(Join(c.command, {c.option + "="})), 2, line);
        ExpectOneErrorLine(Run(Join(c.command, {c.option, ""})), 2, line);
    }
    // Nothing was written into the current folder.
    for (const auto& entry : std::filesystem::directory_iterator(directory_.Path()))
        EXPECT_EQ(entry.path().filename(), "aio.bin");
}

TEST_F(OrvaneBinary, PointHelpGivesTheRangesThatAreTaken) {
    const ProgramRun help = Run({"point", "--help"});
    const struct {
        const char* option;
        const char* helpText;
        // The taken and refused values lie at or just inside and outside the limits in the help
        // text. An empty refused list means that the option has no limit the model refuses.
        std::vector<std::string> taken, refused;
    } cases[] = {
        {"--ut",
         "(0 to 24; accepted: above -25 up to 25)",
         {"0", "24", "25", "-24.99"},
         {"25.01", "-25"}},
        {"--lon",
         "(-180 to 180; accepted: above -210 and below 540)",
         {"-209.9", "539.9"},
         {"-210", "540"}},
        {"--lat",
         "(-90 to 90; accepted: any value, beyond +-70 the value at +-70)",
         {"-1000", "1E30"},
         {}},
        {"--month", "(1 to 12; accepted: 13 with a day up to 14)", {"1", "12", "13"}, {"0", "14"}},
        {"--day", "(1 to 31; accepted: any whole number)", {"-2147483648", "2147483647"}, {}},
        {"--f107",
         "(fitted for 70 to 250; accepted: any value short of overflow)",
         {"-1000", "0", "1000"},
         {}},
    };
    for (const auto& c : cases) {
        // The help text is compared as one piece, so a range changed in the model has to be
        // changed in the help and here too.
        EXPECT_NE(help.out.find(c.helpText), std::string::npos) << c.option << "\n" << help.out;
        for (const std::string& value : c.taken) {
            // The other five inputs keep their defaults. That matters for month 13, which is
            // accepted with a day up to 14: the default day is 4.
            const ProgramRun run = Run(PointWith(c.option, value));
            EXPECT_EQ(run.exitStatus, 0) << c.option << " " << value << ": " << run.err;
        }
        for (const std::string& value : c.refused) {
            const ProgramRun run = Run(PointWith(c.option, value));
            // The text is a valid number, so the refusal comes from the model's range with status
            // 1, not from the reading of options with status 2.
            EXPECT_EQ(run.exitStatus, 1) << c.option << " " << value;
            EXPECT_NE(run.err.find("is outside the range the model covers"), std::string::npos)
                << run.err;
        }
    }
}

TEST_F(OrvaneBinary, CommandLineMistakesAreOneLine) {
    // Other commands may be listed after these two.
    const ProgramRun none = Run({});
    EXPECT_EQ(none.exitStatus, 2);
    // The start and the end of the message are checked separately, so more commands can be added
    // to the list between them without breaking the test.
    EXPECT_TRUE(none.err.starts_with("orvane: a command is needed: one of point, batch"))
        << none.err;
    EXPECT_TRUE(none.err.ends_with(" (see --help)\n")) << none.err;
    EXPECT_EQ(std::count(none.err.begin(), none.err.end(), '\n'), 1);
    // A mistyped command is named as such, whatever follows it; arguments that no option takes
    // are listed in their order.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"pont"}, std::vector<std::string>{"pont", "--lat", "45"}}) {
        // The option after the mistyped name must not change the message, or the user would look
        // for the mistake in --lat.
        const ProgramRun run = Run(arguments);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_TRUE(
            run.err.starts_with("orvane: unknown command 'pont': the commands are point, "
                                "batch"))
            << run.err;
        EXPECT_TRUE(run.err.ends_with(" (see --help)\n")) << run.err;
    }
    // The point command is complete here, yet leftover arguments stop it. They are reported
    // together on one line, not one per run.
    ExpectOneErrorLine(Run(Join(Join({"point"}, kDefaultInputs), {"one", "two", "three"})), 2,
                       "The following arguments were not expected: one two three (see --help)");
    // The first argument starts with dashes, so it is not read as a mistyped command, and 'red' is
    // listed along with it.
    ExpectOneErrorLine(Run({"--colour", "red"}), 2,
                       "The following arguments were not expected: --colour red (see --help)");
    // One command a run: a second command name is not run after the first.
    const ProgramRun two =
        Run(Join(Join({"point"}, kDefaultInputs), {"batch"}), "lat,lon,ut,month,day,f107\n");
    ExpectOneErrorLine(two, 2, "The following argument was not expected: batch (see --help)");
    // Neither command may have run. Point would have printed its value, and batch would have found
    // a valid header on standard input.
    EXPECT_EQ(two.out, "");
}

TEST_F(OrvaneBinary, EveryCommandHasHelpWithExamples) {
    const ProgramRun top = Run({"--help"});
    EXPECT_EQ(top.exitStatus, 0);
    EXPECT_NE(top.out.find("point"), std::string::npos);
    EXPECT_NE(top.out.find("batch"), std::string::npos);
    for (const char* command : {"point", "batch"}) {
        const ProgramRun run = Run({command, "--help"});
        EXPECT_EQ(run.exitStatus, 0) << command;
        // The heading must be followed directly by an example that calls this very command.
        EXPECT_NE(run.out.find("Examples:\n  orvane " + std::string(command)), std::string::npos)
            << run.out;
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(OrvaneBinary, BatchStreamsBetweenFilesAndStandardStreams) {
    const std::string expected = WindowResultText();
    // The name column is unknown to the model. It shows that extra columns are carried into the
    // output in their place.
    const std::string input = "name,lat,lon,ut,month,day,f107\nx,45,50,13.75,3,4,125.3\n";
    // The input fields are repeated as they were written, followed by tec and error. The error is
    // empty for a good row, which is why the line ends with a comma.
    const std::string output =
        "name,lat,lon,ut,month,day,f107,tec,error\nx,45,50,13.75,3,4,125.3," + expected + ",\n";

    // With neither --input nor --output the rows go from standard input to standard output.
    const ProgramRun piped = Run({"batch"}, input);
    EXPECT_EQ(piped.exitStatus, 0);
    EXPECT_EQ(piped.out, output);
    EXPECT_EQ(piped.err, "");

    WriteText(directory_ / "in.csv", input);
    // The names are relative to the current folder of the run, which is the test's directory. With
    // an output file, standard output stays empty.
    const ProgramRun files = Run({"batch", "--input", "in.csv", "--output", "out.csv"});
    EXPECT_EQ(files.exitStatus, 0);
    EXPECT_EQ(files.out, "");
    EXPECT_EQ(ReadText(directory_ / "out.csv"), output);

    const ProgramRun delay = Run({"batch", "--delay", "L1"}, input);
    EXPECT_EQ(delay.exitStatus, 0);
    // The delay column goes between tec and error. Its value is not compared here, just that the
    // row continues after the TEC.
    EXPECT_TRUE(delay.out.starts_with(
        "name,lat,lon,ut,month,day,f107,tec,delay_m,error\nx,45,50,13.75,3,4,125.3," + expected +
        ","))
        << delay.out;
}

// The rows are computed on every core unless --threads says otherwise, to the same text.
TEST_F(OrvaneBinary, BatchWritesTheSameTextOnAnyNumberOfThreads) {
    // The header ends in CRLF and the rows alternate between CRLF and LF, so mixed line ends are
    // covered as well.
    std::string input = "id,lat,lon,ut,month,day,f107\r\n";
    for (int i = 0; i < 5000; ++i) {
        // Every 101st row has an unreadable UT: rows 0, 101, up to 4949, which makes 50 failures
        // in 5000. The id makes the rows distinct, so rows written out of order would change the
        // text.
        input += std::to_string(i) + "," + std::to_string(i % 90) + ",50," +
                 (i % 101 == 0 ? "x" : "13.75") + ",3,4,125.3" + (i % 2 ? "\n" : "\r\n");
    }
    // The run on one thread is the reference for the others.
    const ProgramRun one = Run({"batch", "--threads", "1"}, input);
    ExpectOneErrorLine(one, 1, "50 of 5000 rows failed (see the error column)");
    for (const char* threads : {"3", "1024"}) {
        const ProgramRun many = Run({"batch", "--threads", threads}, input);
        // The failed rows are compared as well, since their messages are part of the output text.
        EXPECT_EQ(many.out, one.out) << threads;
        EXPECT_EQ(many.err, one.err);
        EXPECT_EQ(many.exitStatus, one.exitStatus);
    }
    EXPECT_EQ(Run({"batch"}, input).out, one.out);
    // 1025 is one above the limit, and the last value does not fit in 64 bits, so it must be
    // refused and not wrapped to a smaller number.
    for (const char* bad : {"0", "x", "2.5", "1025", "99999999999999999999"}) {
        ExpectOneErrorLine(Run({"batch", "--threads", bad}, input), 2,
                           "--threads: '" + std::string(bad) +
                               "' is not a whole number of threads from 1 to 1024");
    }
}

TEST_F(OrvaneBinary, BatchCountsFailedRowsAndExitsWithOne) {
    // The second row fails while its text is read, the third because 1E39 is too large for single
    // precision. Neither stops the run.
    const ProgramRun run =
        Run({"batch"},
            "lat,lon,ut,month,day,f107\n45,50,13.75,3,4,125.3\n45,50,13.75,x,4,125.3\n"
            "45,50,13.75,3,4,1E39\n");
    ExpectOneErrorLine(run, 1, "2 of 3 rows failed (see the error column)");
    // The two commas enclose the empty tec field of the failed row. The message names the column,
    // not an option.
    EXPECT_NE(run.out.find(",,month: 'x' is not a valid integer value\n"), std::string::npos);
    EXPECT_NE(run.out.find(",,f107: Floating point overflow\n"), std::string::npos);
}

// A record over the size limit is one failed row: the rows before and after it are written,
// under the output's name.
TEST_F(OrvaneBinary, BatchWritesEveryRowAroundARecordOverTheLimit) {
    const std::string row = "45,50,13.75,3,4,125.3\n";
    std::string input = "lat,lon,ut,month,day,f107\n";
    for (int i = 0; i < 1000; ++i) input += row;
    // The quoted field is 2 << 20 = 2097152 bytes, twice the limit of 1048576. The quotes are
    // closed and the record has six fields, so its size is its only fault.
    input += "\"" + std::string(2 << 20, 'x') + "\",1,2,3,4,5\n";
    input += row;
    WriteText(directory_ / "in.csv", input);
    const ProgramRun run = Run({"batch", "--input", "in.csv", "--output", "out.csv"});
    ExpectOneErrorLine(run, 1, "1 of 1002 rows failed (see the error column)");
    const std::string out = ReadText(directory_ / "out.csv");
    const std::string good = "45,50,13.75,3,4,125.3," + WindowResultText() + ",\n";
    // One header and 1002 rows make 1003 lines, so the long record takes exactly one line in the
    // output.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1003);
    // The seven commas stand for six empty input fields and an empty tec. The good row after them
    // shows that reading resumed at the right place.
    EXPECT_TRUE(
        out.ends_with(",,,,,,,line 1002: a record longer than 1048576 bytes is not read "
                      "(its fields are left empty)\n" +
                      good))
        << out.substr(out.size() - 300);
}

TEST_F(OrvaneBinary, BatchStopsOnInputItCannotRead) {
    // This file is also used as a coefficient file below. Its one line is 26 bytes long, the size
    // quoted in that message.
    WriteText(directory_ / "in.csv", "lat,lon,ut,month,day,f107\n");
    WriteText(directory_ / "kept.csv", "earlier output\n");
    std::filesystem::create_directory(directory_ / "folder");
    // Some cases turn on a detail. The output ./in.csv is another spelling of the input's name and
    // must be recognised as the same file. The run to kept.csv has a good row before the broken
    // one, so it fails after there was something to write.
    const struct {
        std::vector<std::string> arguments;
        std::string input;
        int status;
        const char* line;
    } cases[] = {
        {{"--input", "missing.csv"},
         "",
         1,
         "cannot open input file 'missing.csv': No such file or directory"},
        {{"--input", "folder"}, "", 1, "cannot open input file 'folder': it is a directory"},
        {{"--input", "in.csv", "--output", "folder/no/such/out.csv"},
         "",
         1,
         "cannot write output file 'folder/no/such/out.csv': No such file or directory"},
        {{"--input", "in.csv", "--output", "./in.csv"},
         "",
         2,
         "the output file './in.csv' is the input file"},
        {{"--coefficients", "in.csv"},
         "",
         1,
         "Coefficient file 'in.csv' is too short: 26 of 5790 bytes"},
        {{},
         "lat,lon,ut,month,f107\n",
         1,
         "the header has no column 'day' (it needs lat,lon,ut,month,day,f107 in any order; time "
         "may stand for ut,month,day)"},
        {{}, "", 1, "the input is empty; it needs a header line such as lat,lon,ut,month,day,f107"},
        {{},
         "lat,lon,ut,month,day,f107\n\"1,2,3\n",
         1,
         "line 2: a quoted field is not closed before the end of the input"},
        {{"--output", "out.csv"},
         "lat,lon,ut,month,f107\n",
         1,
         "the header has no column 'day' (it needs lat,lon,ut,month,day,f107 in any order; time "
         "may stand for ut,month,day)"},
        {{"--output", "kept.csv"},
         "lat,lon,ut,month,day,f107\n45,50,13.75,3,4,125.3\n\"1,2\n",
         1,
         "line 3: a quoted field is not closed before the end of the input"},
        {{"--delay", "1575420000"},
         "",
         2,
         "--delay: 1575420000 MHz is outside 100 MHz to 100 GHz (100 to 100000 MHz), where the "
         "first-order delay holds"},
    };
    for (const auto& c : cases) {
        // The one-line check also rules out that a run goes on after the first error and reports a
        // second.
        ExpectOneErrorLine(Run(Join({"batch"}, c.arguments), c.input), c.status, c.line);
    }
    // A file that opens but cannot be read (on Linux, /proc/self/mem at offset 0).
    if (std::filesystem::exists("/proc/self/mem")) {
        ExpectOneErrorLine(Run({"batch", "--input", "/proc/self/mem", "--output", "out.csv"}), 1,
                           "cannot read input file '/proc/self/mem': Input/output error");
    }
    EXPECT_EQ(ReadText(directory_ / "in.csv"), "lat,lon,ut,month,day,f107\n");  // not overwritten
    // A run that stops leaves no output file, and an earlier one under the name as it was.
    EXPECT_FALSE(std::filesystem::exists(directory_ / "out.csv"));
    // The earlier output must survive a run that failed partway, so it may not be emptied when the
    // run starts.
    EXPECT_EQ(ReadText(directory_ / "kept.csv"), "earlier output\n");
    // This catches a leftover under a hidden name, which the checks by name above would miss.
    for (const auto& entry : std::filesystem::directory_iterator(directory_.Path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

// Without --coefficients a command reads aio.bin of the current folder, else the shipped one
// (here the source tree's, as for every program of the build tree): each gives the value of the
// file named with --coefficients, and the two files differ.
TEST(OrvaneBinaryDefaultCoefficients, TheCurrentFoldersFileElseTheShippedOne) {
    // The two string literals are joined by the compiler, so the macro has to be a literal and not
    // a variable.
    const std::string shipped = ORVANE_TEST_DATA_DIR "/aio.bin";
    const struct {
        std::string name;
        bool folderHoldsOne;
    } cases[] = {{"aio.bin in the current folder", true}, {"no aio.bin there", false}};
    std::vector<std::string> values;
    for (const auto& c : cases) {
        // A new directory for each case keeps the aio.bin of the first case out of the second.
        TemporaryDirectory directory;
        const std::filesystem::path own = directory / "aio.bin";
        if (c.folderHoldsOne) test::WriteCoefficientFile(own, test::RandomCoefficients(8));
        const std::vector<std::string> point = Join({"point"}, kDefaultInputs);
        const ProgramRun found = test::RunProgram(ORVANE_BINARY, point, directory.Path());
        // This run names the file that the first run should have found by itself, so equal outputs
        // show which file was read.
        const ProgramRun named = test::RunProgram(
            ORVANE_BINARY,
            Join(point, {"--coefficients", c.folderHoldsOne ? own.string() : shipped}),
            directory.Path());
        EXPECT_EQ(found.exitStatus, 0) << c.name << ": " << found.err;
        EXPECT_EQ(found.err, "") << c.name;
        EXPECT_EQ(named.exitStatus, 0) << c.name << ": " << named.err;
        EXPECT_EQ(found.out, named.out) << c.name;
        values.push_back(found.out);
    }
    // Without this check the test would also pass if both cases read the same file or if the two
    // files gave the same value.
    EXPECT_NE(values.front(), values.back());
}

// Opening a FIFO for reading waits for a writer, so a FIFO named aio.bin would hold every command
// for ever: it is refused at once. A command that waits after all is killed after a generous time
// limit and fails the test.
TEST_F(OrvaneBinary, EveryCommandRefusesAFifoAsCoefficientFile) {
    // SetUp() made a regular file under this name, and mkfifo() fails if the name exists.
    std::filesystem::remove(directory_ / "aio.bin");
    // Mode 0600 lets the owner read the FIFO, so a refusal cannot be put down to missing
    // permission.
    ASSERT_EQ(mkfifo((directory_ / "aio.bin").c_str(), 0600), 0);
    // Batch needs a row to compute. The other commands are given the same standard input.
    const std::string rows = "lat,lon,ut,month,day,f107\n45,50,13.75,3,4,125.3\n";
    const std::vector<std::string> commands[] = {
        Join({"point"}, kDefaultInputs),
        {"batch"},
        {"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150"},
        {"ionex", "--date", "2026-03-21", "--f107", "150"},
        {"curve", "--lat", "45", "--lon", "50", "--date", "2026-03-21", "--f107", "150"},
    };
    for (const auto& arguments : commands) {
        // RunProgram() is called directly because Run() has no parameter for the time limit.
        const ProgramRun run = test::RunProgram(ORVANE_BINARY, arguments, directory_.Path(), rows,
                                                "", std::chrono::seconds(60));
        // This is checked first, so that a command that waited is reported as such and not just by
        // a wrong status.
        EXPECT_FALSE(run.timedOut) << arguments.front();
        ExpectOneErrorLine(run, 1, "Coefficient file 'aio.bin' is not a regular file");
        EXPECT_EQ(run.out, "") << arguments.front();
    }
}

TEST_F(OrvaneBinary, WriteErrorsAreReported) {
    // On Linux a write to /dev/full fails with "No space left on device". Systems without it skip
    // the test.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // The output of point is a line that can sit in a buffer until the program ends, so a failure
    // at the last flush has to be noticed too.
    ExpectOneErrorLine(test::RunProgram(ORVANE_BINARY, Join({"point"}, kDefaultInputs),
                                        directory_.Path(), "", "/dev/full"),
                       1, "cannot write standard output: No space left on device");
    const std::string input = "lat,lon,ut,month,day,f107\n45,50,13.75,3,4,125.3\n";
    // The same failure must name the file when it comes through --output, and standard output when
    // it does not.
    ExpectOneErrorLine(Run({"batch", "--output", "/dev/full"}, input), 1,
                       "cannot write output file '/dev/full': No space left on device");
    ExpectOneErrorLine(
        test::RunProgram(ORVANE_BINARY, {"batch"}, directory_.Path(), input, "/dev/full"), 1,
        "cannot write standard output: No space left on device");
    // Output that fails long before the end keeps the reason of the first failed write.
    std::string rows = "lat,lon,ut,month,day,f107\n";
    // A row has 22 bytes, so 3000 of them give more than 66000 bytes of output, and many writes
    // may follow the first one that fails. The message must still hold the first reason and appear
    // once.
    for (int i = 0; i < 3000; ++i) rows += "45,50,13.75,3,4,125.3\n";
    ExpectOneErrorLine(
        test::RunProgram(ORVANE_BINARY, {"batch"}, directory_.Path(), rows, "/dev/full"), 1,
        "cannot write standard output: No space left on device");
}

}  // namespace
}  // namespace orvane
