// What a GNSS user gives `orvane`: ISO 8601 times, no F10.7 (taken from the table of the date),
// and a line of sight to a satellite, run as the real program on coefficient files made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formats/calendar_date.h"
#include "formats/ionex_reader.h"
#include "model/line_of_sight.h"
#include "model/tec_model.h"
#include "model/tec_uncertainty.h"
#include "platform/number_text.h"
#include "program_text.h"
#include "run_program.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

using test::Fields;
using test::Lines;
using test::ProgramRun;
using test::ReadText;
using test::TemporaryDirectory;
using test::WriteText;

// The shipped table's values of 2017-01-01.
constexpr const char* kMean81Of20170101 = "74.2";
// Both values are kept as text because they go to the program as option arguments. The two differ
// (70.1 daily, 74.2 mean), so a run that took the wrong column of the table would give another TEC
// and fail the comparison.
constexpr const char* kDailyOf20170101 = "70.1";
// The shipped table, where the program finds it when the coefficient file has none beside it.
const std::string kShippedTable = std::string(ORVANE_TEST_DATA_DIR) + "/f107_daily.csv.gz";
// It opens with "; " because it is appended directly after the table's path in the messages about
// a day after the table's end. The message for a day before the first one does not carry it, as
// the 1957 case below shows.
constexpr const char* kImportHint =
    "; 'orvane f107 --import FILE' adds the days of a space-weather file you download";

// The first list is taken by value, so it can be extended and returned while shared lists such as
// kPlace stay as they were. Order matters: the list that holds the command name has to come first,
// and option names must stay next to their values.
std::vector<std::string> Join(std::vector<std::string> first,
                              const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// GoogleTest makes a new fixture object for each test, so every test begins from SetUp's
// coefficient file and may overwrite it without touching its neighbours. Relative names in
// arguments, such as "day.inx" or "site/aio.bin", are found in directory_, which is why the tests
// look for the program's output there.
class GnssCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The argument 11 fixes the coefficients: the test of longitudes outside the usual range
        // calls RandomCoefficients(11) again to work out the expected TEC in this process. Change
        // both together. Tests that need other coefficients overwrite aio.bin or name another file
        // with --coefficients.
        test::WriteCoefficientFile(directory_ / "aio.bin", test::RandomCoefficients(11));
    }

    // The exit status is not checked here, so failing commands go through this one. It is also the
    // one to use when stderr matters, since Out passes on stdout alone.
    ProgramRun Run(const std::vector<std::string>& arguments, const std::string& input = "") {
        return test::RunProgram(ORVANE_BINARY, arguments, directory_.Path(), input);
    }

    // The output of a command that must succeed.
    std::string Out(const std::vector<std::string>& arguments, const std::string& input = "") {
        // EXPECT is used because GoogleTest's ASSERT macros return without a value and so cannot
        // stand in a function that returns a string. After a failure the test goes on with
        // whatever was printed, and the message shows the program's stderr.
        const ProgramRun run = Run(arguments, input);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        return run.out;
    }

    // Being a member, it is constructed before SetUp runs, which writes the first file into it.
    TemporaryDirectory directory_;
};

// The command name is part of the list, so it must be the first operand of Join, and the slant and
// batch tests have to spell out their own place.
const std::vector<std::string> kPlace = {"point", "--lat", "45", "--lon", "50"};

// The date form has to end in the same model inputs as the plain numbers, so the two outputs are
// compared as text, not within a tolerance. Run is used for the first call because the F10.7 the
// program chose is reported on stderr, which keeps stdout down to the value.
TEST_F(GnssCommands, ATimeWithoutF107GivesThePointOfItsMonthDayUtAndTableValue) {
    const ProgramRun byTime = Run(Join(kPlace, {"--time", "2017-01-01T12:00Z"}));
    ASSERT_EQ(byTime.exitStatus, 0) << byTime.err;
    const std::string byNumbers = Out(
        Join(kPlace, {"--month", "1", "--day", "1", "--ut", "12", "--f107", kMean81Of20170101}));
    EXPECT_EQ(byTime.out, byNumbers);
    // Two runs that both gave zero would be equal as well, and the comparison above would then
    // prove nothing about the time or the F10.7.
    EXPECT_NE(byTime.out, "0\n");
    EXPECT_NE(byTime.err.find("orvane: F10.7 74.2, the 81-day mean of 2017-01-01 (F10.7 table "),
              std::string::npos)
        << byTime.err;

    // Without --f107-kind the program took the 81-day mean, 74.2. Here the daily value, 70.1, is
    // asked for, and the date and UT are given as two options in place of one time, so both routes
    // to the same noon are covered.
    const ProgramRun daily =
        Run(Join(kPlace, {"--date", "2017-01-01", "--ut", "12:00", "--f107-kind", "daily"}));
    EXPECT_EQ(daily.out, Out(Join(kPlace, {"--month", "1", "--day", "1", "--ut", "12", "--f107",
                                           kDailyOf20170101})));
    EXPECT_NE(daily.err.find("F10.7 70.1, the daily value of 2017-01-01"), std::string::npos);
    // A given --f107 is used as it is, and nothing is said about it.
    const ProgramRun given = Run(Join(kPlace, {"--time", "2017-01-01T12:00Z", "--f107", "150"}));
    EXPECT_EQ(given.err, "");
}

// Each case pairs a written time with the month, day and decimal UT it must come to. For example
// 01:30+02:00 on 1 January is 23:30 UTC of the day before, so month 12, day 31, UT 23.5, and
// 20:00-05:00 on 31 December is 01:00 UTC on 1 January.
TEST_F(GnssCommands, EveryFormOfTheTimeGivesTheMonthDayAndUtOfTheMomentInUtc) {
    const struct {
        std::vector<std::string> time;
        // The same moment in plain numbers: 12:30:15 is 12 + 30/60 + 15/3600 = 12.50416667 hours,
        // and 00:00:36 is 36/3600 = 0.01. A UT of 24:00 becomes 0 of the next day, which after
        // 2017-02-28 is 1 March, as 2017 is no leap year.
        std::vector<std::string> same;
    } cases[] = {
        {{"--time", "2017-01-01T12:30:15"}, {"--month", "1", "--day", "1", "--ut", "12.50416667"}},
        {{"--time", "2017-01-01 12:30"}, {"--month", "1", "--day", "1", "--ut", "12.5"}},
        {{"--time", "2017-01-01T01:30+02:00"}, {"--month", "12", "--day", "31", "--ut", "23.5"}},
        {{"--time", "2016-12-31T20:00-05:00"}, {"--month", "1", "--day", "1", "--ut", "1"}},
        {{"--time", "2016-12-31T24:00Z"}, {"--month", "1", "--day", "1", "--ut", "0"}},
        {{"--date", "2017-03-04", "--ut", "13:45"},
         {"--month", "3", "--day", "4", "--ut", "13.75"}},
        {{"--date", "2017-03-04", "--ut", "13.75"},
         {"--month", "3", "--day", "4", "--ut", "13.75"}},
        {{"--date", "2017-02-28", "--ut", "24:00"}, {"--month", "3", "--day", "1", "--ut", "0"}},
        {{"--month", "3", "--day", "4", "--ut", "00:00:36"},
         {"--month", "3", "--day", "4", "--ut", "0.01"}},
        // Blanks around a time, as around a number.
        {{"--time", " 2017-01-01T12:30Z  "}, {"--month", "1", "--day", "1", "--ut", "12.5"}},
    };
    for (const auto& c : cases) {
        // F10.7 is fixed at 120 on both sides, so the table of the date plays no part and a
        // difference can come from the time alone. The label c.time[1] is the time or date as
        // written, which tells the cases apart when one fails.
        const std::string expected = Out(Join(Join(kPlace, c.same), {"--f107", "120"}));
        EXPECT_EQ(Out(Join(Join(kPlace, c.time), {"--f107", "120"})), expected) << c.time[1];
    }
}

// These cases fix the whole text of stderr along with the exit status, so a change of wording in
// the program has to be made here too. Status 2 goes with options that are wrong, missing or in
// conflict, and status 1 with a table file that cannot be opened.
TEST_F(GnssCommands, MissingOrMixedTimesAndF107AreOneLineErrors) {
    const struct {
        std::vector<std::string> arguments;
        int status;
        // The text without the "orvane: " in front and the line end behind, both of which the loop
        // adds. An empty string means that the wording is not checked, as for the unknown
        // --f107-kind, where just the status and the empty stdout count.
        std::string line;
    } cases[] = {
        {{"--time", "2017-01-01T12:00Z", "--ut", "3"},
         2,
         "--time gives the date and UT: leave out --date, --ut, --month and --day"},
        {{"--date", "2017-01-01", "--month", "1", "--ut", "3"},
         2,
         "--date gives the month and day: leave out --month and --day"},
        {{"--date", "2017-01-01"},
         2,
         "the time is missing: give --time, or --date and --ut, or --month, --day and --ut"},
        {{"--time", "2017-01-01T12"},
         2,
         "--time: '2017-01-01T12' is not an ISO 8601 time (YYYY-MM-DDTHH:MM[:SS][Z|+HH:MM], UTC "
         "when no zone is given)"},
        {{"--date", "2017-01-01", "--ut", "24:30"},
         2,
         "--ut: '24:30' is neither hours nor a time of day HH:MM[:SS] from 00:00 to 24:00"},
        {{"--time", "2016-12-31T23:59:60Z"},
         2,
         "--time: '2016-12-31T23:59:60Z' is a leap second, which UT, counted in days of 86400 "
         "seconds, does not have: give the second before it (:59) or the next minute (:00)"},
        {{"--date", "2016-12-31", "--ut", "23:59:60"},
         2,
         "--ut: '23:59:60' is a leap second, which UT, counted in days of 86400 seconds, does not "
         "have: give the second before it (:59) or the next minute (:00)"},
        {{"--month", "1", "--day", "1", "--ut", "24:00", "--f107", "70"},
         2,
         "--ut: 24:00 is 00:00 of the next day; give --date, or the next day"},
        {{"--time", "2030-01-01T12:00Z"},
         2,
         "--f107 is needed: 2030-01-01 is after 2026-04-26, the last day of the F10.7 table " +
             kShippedTable + kImportHint},
        {{"--time", "1957-12-31T23:59:59"},
         2,
         "--f107 is needed: 1957-12-31 is before 1958-01-01, the first day of the F10.7 table " +
             kShippedTable},
        {{"--month", "1", "--day", "1", "--ut", "12"},
         2,
         "--f107 is needed: F10.7 is looked up in the F10.7 table (1958-01-01 to 2026-04-26) by "
         "the date, which --month and --day do not give (--time or --date do)"},
        {{"--time", "2017-01-01T12:00Z", "--f107-table", "missing.csv.gz"},
         1,
         "Cannot open F10.7 table 'missing.csv.gz': No such file or directory"},
        {{"--time", "2017-01-01T12:00Z", "--f107-kind", "weekly"}, 2, ""},
    };
    // The place is good in each case, so the time or the F10.7 is what fails. No table lies beside
    // aio.bin in this directory, so the lookup ends at the shipped table, whose path the expected
    // messages contain.
    for (const auto& c : cases) {
        const ProgramRun run = Run(Join(kPlace, c.arguments));
        EXPECT_EQ(run.exitStatus, c.status) << c.line;
        EXPECT_EQ(run.out, "");
        if (!c.line.empty()) {
            // The comparison covers the whole of stderr, so a second line, such as a usage text or
            // the note about the chosen F10.7, would fail it.
            EXPECT_EQ(run.err, "orvane: " + c.line + "\n");
        }
    }
    // A table that cannot be read is no error when it is not needed.
    EXPECT_EQ(Run(Join(kPlace, {"--time", "2017-01-01T12:00Z", "--f107", "70", "--f107-table",
                                "missing.csv.gz"}))
                  .exitStatus,
              0);
}

// Three tables hold 2017-01-01 with different means: the shipped one 74.2, the one beside the
// coefficients 123.25 and other.csv 81.5. The TEC therefore shows which table was read, and the
// note on stderr must name the same one.
TEST_F(GnssCommands, TheTableBesideTheCoefficientFileComesFirstAndTheOptionBeforeIt) {
    std::filesystem::create_directory(directory_ / "site");
    // The coefficients are a copy of the same file, so results differ through F10.7 alone and not
    // through the model.
    std::filesystem::copy_file(directory_ / "aio.bin", directory_ / "site" / "aio.bin");
    WriteText(directory_ / "site" / "f107_daily.csv.gz",  // plain text under the usual name
              "date,f107,f107_81day,ap\n2017-01-01,99.5,123.25,3\n");
    WriteText(directory_ / "other.csv", "date,f107,f107_81day,ap\n2017-01-01,80,81.5,3\n");
    const std::vector<std::string> point =
        Join(kPlace, {"--time", "2017-01-01T12:00Z", "--coefficients", "site/aio.bin"});
    // The expected value uses 123.25, the f107_81day column, and not the daily 99.5, since the
    // mean is what the program takes by default.
    const std::string withF107 = Out(Join(point, {"--f107", "123.25"}));
    const ProgramRun beside = Run(point);
    EXPECT_EQ(beside.out, withF107);
    EXPECT_NE(beside.err.find("(F10.7 table site/f107_daily.csv.gz)"), std::string::npos)
        << beside.err;
    // The table in site still lies beside the coefficient file here, so this shows that the option
    // wins over it and does not merely fill a gap.
    const ProgramRun option = Run(Join(point, {"--f107-table", "other.csv"}));
    EXPECT_EQ(option.out, Out(Join(point, {"--f107", "81.5"})));
    EXPECT_NE(option.err.find("F10.7 81.5, the 81-day mean of 2017-01-01 (F10.7 table other.csv)"),
              std::string::npos);
    // The shipped table does hold 2017-01-02, but the table in site ends a day earlier. The error
    // must come from that table: once a table is chosen, a date it lacks is not looked up in the
    // next one.
    const ProgramRun outside = Run(
        Join(Join(kPlace, {"--time", "2017-01-02T12:00Z", "--coefficients", "site/aio.bin"}), {}));
    // The hint is wrapped in std::string because the operand before it is a string literal, and
    // C++ cannot add a literal and a const char*.
    EXPECT_EQ(outside.err,
              "orvane: --f107 is needed: 2017-01-02 is after 2017-01-01, the last day of the F10.7 "
              "table site/f107_daily.csv.gz" +
                  std::string(kImportHint) + "\n");
}

// The rows are compared as text, with the file each value came from and the path of the table at
// the end. A single date gives one row, and a range gives one row a day with both ends included.
TEST_F(GnssCommands, F107PrintsTheTablesRowsForADateOrARange) {
    const std::string header = "date,f107,f107_81day,ap,type,f107_81day_kind,source,table\n";
    // The last four of the eight columns, which the rows from IRI's data share: the type, the kind
    // of mean, the source and the table. The source has no comma in it, so it stands unquoted.
    const std::string iri = "observed,centred,IRI-2020 apf107.dat (2024-12-09)," + kShippedTable;
    EXPECT_EQ(Out({"f107", "--date", "2017-01-01"}),
              header + "2017-01-01,70.1,74.2,12," + iri + "\n");
    // The last days of IRI's table, whose centred means the later days have completed, and the
    // last observed days, whose means are trailing.
    EXPECT_EQ(
        Out({"f107", "--date", "2024-12-08", "--to", "2024-12-09"}),
        header + "2024-12-08,172.4,192.7,6," + iri + "\n2024-12-09,167.3,192.1,15," + iri + "\n");
    EXPECT_EQ(
        Out({"f107", "--date", "2026-04-26"}),
        header + "2026-04-26,158.3,125,11,observed,trailing,SW-All.csv.gz," + kShippedTable + "\n");
    // The first day of the range is in the table and the second is not, and the command fails as a
    // whole. The status is 1 here, whereas point gives 2 when it lacks an F10.7 for its date.
    const ProgramRun outside = Run({"f107", "--date", "2026-04-26", "--to", "2026-04-27"});
    EXPECT_EQ(outside.exitStatus, 1);
    EXPECT_EQ(outside.err,
              "orvane: 2026-04-27 is after 2026-04-26, the last day of the F10.7 table " +
                  kShippedTable + kImportHint + "\n");
    // A range that ends before it starts is a mistake in the options, hence status 2, although the
    // table holds both days.
    EXPECT_EQ(Run({"f107", "--date", "2017-01-02", "--to", "2017-01-01"}).exitStatus, 2);
}

// A space-weather file as a user downloads it: the shipped table's last observed week, then
// `added` more days at 120 sfu and a month of forecast at 130 (a file of its own format but for
// the columns the table needs).
std::string DownloadedFile(int added, double scale = 1.0) {
    std::string text = "DATE,F10.7_OBS,F10.7_ADJ,F10.7_DATA_TYPE,AP_AVG,F10.7_ADJ_CENTER81\n";
    // Eight values, for 2026-04-19 to 2026-04-26, which is the shipped table's last day. They must
    // equal the shipped daily values, or the import would report a disagreement; they are also the
    // 8 days the import names as held by both.
    const double lastWeek[] = {105.4, 106.1, 113.5, 117.5, 129.3, 148.0, 150.2, 158.3};
    std::chrono::sys_days day = formats::CalendarDate{2026, 4, 19}.Days();
    // Writes one row and moves on to the next day, so the order of the calls decides the dates.
    // F10.7_OBS is fixed at 1 and the given mean at 125, so a reader that took a wrong column
    // would show it at once in the flux or in the mean.
    const auto row = [&](double flux, const char* type) {
        text += formats::DateOf(day).Text() + ",1," + FormatResultText(flux * scale, '.') + "," +
                type + ",5,125\n";
        day += std::chrono::days(1);
    };
    for (double flux : lastWeek) row(flux, "OBS");
    for (int i = 0; i < added; ++i) row(120, "OBS");
    for (int i = 0; i < 30; ++i) row(130, "PRD");
    return text;
}

// The steps build on one another: the first import makes the user's table, the point commands read
// it, and the refused imports at the end are measured against it. A step moved ahead of the first
// import would see the shipped table instead.
TEST_F(GnssCommands, F107ImportJoinsADownloadedFileIntoTheUsersTableThatCommandsConsultFirst) {
    // The user's table is placed under XDG_DATA_HOME, so pointing that into the test's directory
    // keeps the import away from the data of whoever runs the tests.
    const std::vector<std::string> xdg = {"XDG_DATA_HOME=" + (directory_ / "xdg").string()};
    const std::filesystem::path userTable = directory_ / "xdg" / "orvane" / "f107_daily.csv.gz";
    // The fixture's Run does not pass this environment, so a command started with it would not
    // find the user's table here. The values between the directory and xdg merely fill the
    // parameters that come before the environment.
    const auto run = [&](const std::vector<std::string>& arguments) {
        return test::RunProgram(ORVANE_BINARY, arguments, directory_.Path(), "", "",
                                std::chrono::seconds::zero(), xdg);
    };
    WriteText(directory_ / "SW-Recent.csv", DownloadedFile(70));
    const ProgramRun imported = run({"f107", "--import", "SW-Recent.csv"});
    ASSERT_EQ(imported.exitStatus, 0) << imported.err;
    // The 40 means made again are those of the shipped table's last 40 days. A centred mean needs
    // 40 days on either side, which those days lacked while the table ended on 2026-04-26; with
    // observed days up to 2026-07-05 their windows are complete.
    EXPECT_EQ(imported.out, "Imported SW-Recent.csv into " + userTable.string() +
                                ".\nNow covered: 1958-01-01 to 2026-07-05, forecast to "
                                "2026-08-04.\nAdded 70 observed days (2026-04-27 to 2026-07-05); "
                                "30 forecast days; 40 81-day means of earlier days made "
                                "again.\nDays both held: 8.\n");
    const std::string table = ReadText(userTable);
    // A second import of the same file leaves the same bytes.
    ASSERT_EQ(run({"f107", "--import", "SW-Recent.csv"}).exitStatus, 0);
    // Compared as bytes, so a second import may not add rows, change their order or leave any mark
    // of when it was run.
    EXPECT_EQ(ReadText(userTable), table);

    // The commands take the user's table first: a date after the shipped table, centred where
    // the file has the 40 days after it, trailing where not, its forecast when asked for.
    const struct {
        const char* time;
        std::vector<std::string> more;
        // A piece of the note expected on stderr. "the 81-day mean" is not found in "the trailing
        // 81-day mean", so the first case also proves that its mean is centred. The last observed
        // day is 2026-07-05, so a centred mean is possible up to 2026-05-26: 20 May has one and 20
        // June does not.
        const char* note;
    } cases[] = {
        {"2026-05-20T12:00Z", {}, "the 81-day mean of 2026-05-20"},
        {"2026-06-20T12:00Z", {}, "the trailing 81-day mean of 2026-06-20"},
        {"2026-07-20T12:00Z", {"--f107-forecast"}, "F10.7 130, the forecast daily value"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = Join(kPlace, {"--time", c.time});
        // The forecast case expects a daily value, so the kind is derived from the note. A new
        // case whose note contains "daily" gets --f107-kind daily without being asked.
        if (std::string(c.note).find("daily") != std::string::npos)
            arguments = Join(arguments, {"--f107-kind", "daily"});
        const ProgramRun point = run(Join(arguments, c.more));
        ASSERT_EQ(point.exitStatus, 0) << point.err;
        EXPECT_NE(point.err.find(c.note), std::string::npos) << point.err;
        EXPECT_NE(point.err.find("(F10.7 table " + userTable.string() + ")"), std::string::npos);
    }
    // The same day as the last case but without --f107-forecast: a forecast is not used silently.
    // The message says that the table has one, in place of the hint about importing a file.
    const ProgramRun noForecast = run(Join(kPlace, {"--time", "2026-07-20T12:00Z"}));
    EXPECT_EQ(noForecast.exitStatus, 2);
    EXPECT_EQ(noForecast.err,
              "orvane: --f107 is needed: 2026-07-20 is after 2026-07-05, the last "
              "observed day of the F10.7 table " +
                  userTable.string() +
                  ", which holds a forecast for it (--f107-forecast takes it)\n");
    // Out runs without the XDG_DATA_HOME set above, so the user's table has to be named with
    // --f107-table.
    const std::string rows = Out(
        {"f107", "--date", "2026-07-05", "--to", "2026-07-06", "--f107-table", userTable.string()});
    // The mean is worked out by the import and not copied from the file, which says 125. The 81
    // days that end on 2026-07-05 hold 70 days at 120 and the 11 days before them from the older
    // table, which comes to 120.4.
    EXPECT_NE(rows.find("2026-07-05,120,120.4,5,observed,trailing,SW-Recent.csv,"),
              std::string::npos)
        << rows;
    // A forecast day keeps the mean the file gives, 125, and is marked "given".
    EXPECT_NE(rows.find("2026-07-06,130,125,5,forecast,given,SW-Recent.csv,"), std::string::npos);

    // A file of other values (the flux not adjusted to 1 AU, 3 % off), or not such a file at
    // all, is refused and the table is left as it was.
    WriteText(directory_ / "SW-Observed.csv", DownloadedFile(80, 1.03));
    WriteText(directory_ / "other.csv", "date,value\n2026-01-01,3\n");
    // The figures follow from DownloadedFile(80, 1.03): 105.4 * 1.03 = 108.562 on the first day.
    // Both hold 78 days, the shipped 8 and the 70 imported above, and since most of them are 120
    // the median difference is 120 * 0.03 = 3.6. The second file is refused by its header, before
    // any values are compared.
    for (const auto& [file, message] :
         {std::pair{"SW-Observed.csv",
                    "orvane: SW-Observed.csv disagrees with the F10.7 table: on 2026-04-19 its "
                    "F10.7 is 108.562, the table's 105.4; over the 78 days both hold the daily "
                    "values differ by a median of 3.6 sfu, more than 0.15 (another index or "
                    "unit?)\n"},
          std::pair{"other.csv",
                    "orvane: F10.7 table 'other.csv' line 1: the header is neither "
                    "date,f107,f107_81day,ap nor that of a space-weather file "
                    "(DATE,...,F10.7_ADJ,F10.7_DATA_TYPE,...)\n"}}) {
        const ProgramRun refused = run({"f107", "--import", file});
        EXPECT_EQ(refused.exitStatus, 1);
        EXPECT_EQ(refused.err, message);
        EXPECT_EQ(ReadText(userTable), table);
    }
}

// The model's one-sigma uncertainty: a line of point and slant, a column of batch, RMS maps after
// the TEC maps of ionex, each the value of model/tec_uncertainty.h for the result.
TEST_F(GnssCommands, SigmaIsTheUncertaintyOfEachResult) {
    // Without a command name, so that point and slant can share it. The batch rows further down
    // repeat the same numbers in the order of their own header.
    const std::vector<std::string> at = {"--lat",      "-12.5", "--lon", "50",     "--date",
                                         "2017-03-04", "--ut",  "12",    "--f107", "150"};
    const std::vector<std::string> point =
        Lines(Out(Join({"point", "--sigma", "--delay", "L1"}, at)));
    // The TEC, the delay and the sigma, one to a line: the sigma comes last even with --sigma
    // given before --delay. Without a delay, as for slant below, it is the second line.
    ASSERT_EQ(point.size(), 3u);
    const long double tec = ParseFloatText(point[0], '.');
    EXPECT_NEAR(static_cast<double>(ParseFloatText(point[2], '.')),
                TecSigma(tec, 150, -12.5, false), 1e-9);
    const std::vector<std::string> sight = {"--azimuth", "200", "--elevation", "30"};
    const std::vector<std::string> slant = Lines(Out(Join(Join({"slant", "--sigma"}, at), sight)));
    ASSERT_EQ(slant.size(), 2u);
    LineOfSight line;
    line.latitudeDeg = -12.5f;
    line.longitudeDeg = 50;
    line.azimuthDeg = 200;
    line.elevationDeg = 30;
    // The empty braces leave the shell at its defaults, as the slant command above does, since it
    // gives no shell or mapping option.
    const PiercePoint pierce = PierceShell(line, {});
    const long double stec = ParseFloatText(slant[0], '.');
    // The uncertainty belongs to the vertical TEC where the line of sight meets the shell. So the
    // slant TEC is divided by the mapping factor, the sigma is taken at the latitude of the pierce
    // point and not at that of the receiver, and the result is multiplied by the factor again.
    EXPECT_NEAR(static_cast<double>(ParseFloatText(slant[1], '.')),
                pierce.mappingFactor *
                    TecSigma(stec / pierce.mappingFactor, 150, pierce.latitudeDeg, false),
                1e-9);
    const std::vector<std::string> rows =
        Lines(Out({"batch", "--sigma"},
                  "lat,lon,ut,month,day,f107,azimuth,elevation\n-12.5,50,12,3,4,150,200,30\n"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "lat,lon,ut,month,day,f107,azimuth,elevation,stec,stec_sigma,error");
    // The row must carry the very text that the slant command printed. The comma at the end leaves
    // the error column empty, which marks a row that succeeded.
    EXPECT_EQ(rows[1], "-12.5,50,12,3,4,150,200,30," + slant[0] + "," + slant[1] + ",");
    const std::vector<std::string> vertical =
        Lines(Out({"batch", "--sigma"}, "lat,lon,ut,month,day,f107\n-12.5,50,12,3,4,150\n"));
    EXPECT_EQ(vertical[0], "lat,lon,ut,month,day,f107,tec,tec_sigma,error");
    EXPECT_EQ(vertical[1], "-12.5,50,12,3,4,150," + point[0] + "," + point[2] + ",");

    // IONEX: one RMS map for each TEC map, after them all; none with --no-rms.
    test::WriteCoefficientFile(directory_ / "aio.bin", test::FluxPairCoefficients(1800, 3000, 500));
    ASSERT_EQ(Run({"ionex", "--date", "2017-03-04", "--f107", "150", "--interval", "6", "--output",
                   "day.inx"})
                  .exitStatus,
              0);
    const formats::IonexFile file = formats::ReadIonexFile((directory_ / "day.inx").string());
    ASSERT_TRUE(file.HasRms());
    const std::string text = ReadText(directory_ / "day.inx");
    // The last end of a TEC map must come before the first start of an RMS map, which rules out
    // files that alternate the two.
    EXPECT_LT(text.rfind("END OF TEC MAP"), text.find("START OF RMS MAP"));
    for (const formats::IonexMap& map : file.maps) {
        // Steps of 7 rows and 11 columns take a sample of each map's nodes.
        for (std::size_t row = 0; row < file.Rows(); row += 7) {
            for (std::size_t column = 0; column < file.Columns(); column += 11) {
                const std::size_t node = file.NodeIndex(row, column);
                // The TEC written is rounded to 0.1 TECU, the sigma made from the value before.
                EXPECT_NEAR(map.rms[node],
                            TecSigma(map.tec[node], 150, file.header.latitude.Node(row), false),
                            0.06);
            }
        }
    }
    ASSERT_EQ(Run({"ionex", "--date", "2017-03-04", "--f107", "150", "--interval", "6", "--no-rms",
                   "--output", "plain.inx"})
                  .exitStatus,
              0);
    EXPECT_FALSE(formats::ReadIonexFile((directory_ / "plain.inx").string()).HasRms());
}

// Slant TEC over vertical TEC is the mapping factor where the model is the same everywhere
// (every coefficient equal): M = 1 / cos z', sin z' = R / (R + H) cos(elevation).
TEST_F(GnssCommands, SlantOverVerticalIsTheMappingFactorOfTheShell) {
    // With equal coefficients the vertical TEC at the pierce point is the same as above the
    // receiver, so the quotient of slant and point is the mapping factor and nothing else.
    test::WriteCoefficientFile(directory_ / "uniform.bin", test::UniformCoefficients(3000));
    const std::vector<std::string> common = {
        "--lat", "45", "--lon",  "50",  "--date",         "2017-03-04",
        "--ut",  "12", "--f107", "150", "--coefficients", "uniform.bin"};
    const long double vertical = ParseFloatText(Lines(Out(Join({"point"}, common)))[0], '.');
    // The vertical TEC is the divisor below, so a zero has to stop the test here.
    ASSERT_GT(vertical, 0);
    for (const auto& [elevation, mapping, height] :
         {std::tuple{20.0L, "slm", 450.0L}, std::tuple{5.0L, "slm", 450.0L},
          std::tuple{45.0L, "slm", 350.0L}, std::tuple{20.0L, "mslm", 506.7L}}) {
        std::vector<std::string> slant =
            Join(Join({"slant"}, common), {"--azimuth", "200", "--elevation",
                                           FormatResultText(elevation, '.'), "--mapping", mapping});
        // 450 km for slm and 506.7 km for mslm are left to the program's defaults, which are
        // thereby tested too; the 350 km case sends the height as an option. The comparison of
        // floating-point numbers is exact because both sides are the same literals.
        if (height != 506.7L && height != 450.0L)
            slant = Join(slant, {"--shell-height", FormatResultText(height, '.')});
        const long double stec = ParseFloatText(Lines(Out(slant))[0], '.');
        // The modified mapping shrinks the zenith angle by 0.9782 before the sine is taken; a
        // factor of 1 leaves the plain formula.
        const long double alpha = std::string(mapping) == "mslm" ? 0.9782L : 1.0L;
        const long double z = (90.0L - elevation) * 3.14159265358979323846L / 180.0L;
        const long double sinZ = 6371.0L / (6371.0L + height) * std::sin(alpha * z);
        // At 20 degrees and 450 km: sin z' = 6371 / 6821 * sin(70 degrees) = 0.8777, cos z' =
        // 0.4792, so M is about 2.087.
        const long double m = 1.0L / std::sqrt(1.0L - sinZ * sinZ);
        EXPECT_NEAR(static_cast<double>(stec / vertical), static_cast<double>(m), 1e-12)
            << elevation << " " << mapping;
        // The formula above is the test's own, so a mistake shared with the program would go
        // unseen; these bounds tie it to a known size.
        if (elevation == 20.0L && alpha == 1.0L) {
            EXPECT_GT(m, 2.0L);  // about 2.1 times the vertical at 20 degrees
            EXPECT_LT(m, 2.2L);
        }
    }
}

// Straight up, the mapping factor is 1 and the pierce point lies over the receiver, so slant must
// print the same TEC and delay as point, whatever the azimuth. The rest compares a satellite's
// position with its direction and goes through the errors of the direction options.
TEST_F(GnssCommands, SlantAtTheZenithIsThePointAndTheSatelliteGivesItsDirection) {
    const std::vector<std::string> at = {"--lat", "45",     "--lon",
                                         "50",    "--time", "2017-01-01T12:00Z"};
    const std::string point = Out(Join({"point", "--delay", "L1"}, at));
    EXPECT_EQ(Out(Join({"slant", "--azimuth", "33", "--elevation", "90", "--delay", "L1"}, at)),
              point);
    // A satellite's ECEF position gives the same as its azimuth and elevation (which, as options,
    // are rounded to floats).
    const std::array<double, 3> satellite{15.0e6, 20.0e6, 12.0e6};
    const SatelliteDirection direction = DirectionToSatellite(45, 50, 200, satellite);
    // A satellite below the horizon would be refused by slant, and the comparison that follows
    // would have nothing to compare.
    ASSERT_GT(direction.elevationDeg, 0);
    const ProgramRun byPosition =
        Run(Join({"slant", "--height", "200", "--satellite", "15000000,20000000,12000000"}, at));
    ASSERT_EQ(byPosition.exitStatus, 0) << byPosition.err;
    const std::string byDirection =
        Out(Join({"slant", "--height", "200", "--azimuth",
                  FormatResultText(static_cast<float>(direction.azimuthDeg), '.'), "--elevation",
                  FormatResultText(static_cast<float>(direction.elevationDeg), '.')},
                 at));
    EXPECT_NEAR(static_cast<double>(ParseFloatText(Lines(byPosition.out)[0], '.') /
                                    ParseFloatText(Lines(byDirection)[0], '.')),
                1.0, 1e-5);

    // The limits are tried just outside: elevations of -1 and 90.5 degrees, and a receiver at
    // 460000 m, which is 460 km and above the default shell of 450 km. "1,2,3," is refused because
    // the comma at its end opens a fourth, empty coordinate.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } errors[] = {
        {{"--azimuth", "0", "--elevation", "-1"},
         "The satellite is below the horizon: elevation -1 degrees"},
        {{"--azimuth", "0", "--elevation", "90.5"}, "The elevation 90.5 is outside 0 to 90"},
        {{"--azimuth", "0", "--elevation", "20", "--height", "460000"}, "at or above the shell"},
        {{"--azimuth", "0", "--elevation", "20", "--shell-height", "0"}, "is not above the ground"},
        {{"--azimuth", "0"}, "the direction is missing"},
        {{"--satellite", "1,2"}, "is not three coordinates"},
        {{"--satellite", "1,2,3,4"}, "is not three coordinates"},
        {{"--satellite", "1,2,3,"}, "is not three coordinates"},
        {{"--satellite", "1,2,3", "--elevation", "20"}, "leave out --azimuth and --elevation"},
    };
    for (const auto& c : errors) {
        const ProgramRun run = Run(Join(Join({"slant"}, at), c.arguments));
        // Any failure will do here, since the cases mix bad options with geometry that cannot be
        // computed.
        EXPECT_NE(run.exitStatus, 0) << c.message;
        // The time is given without --f107, so a successful run would print the note about the
        // table's value. A single line on stderr shows that the note is not put in front of an
        // error.
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// The direction to --satellite is seen from the receiver at --height: from 300 km up a satellite
// stands visibly lower than from the ground.
TEST_F(GnssCommands, TheDirectionToASatelliteIsSeenFromTheReceiversHeight) {
    const std::array<double, 3> satellite{15.0e6, 20.0e6, 12.0e6};
    const SatelliteDirection up = DirectionToSatellite(45, 50, 300000, satellite);
    const SatelliteDirection ground = DirectionToSatellite(45, 50, 0, satellite);
    // The two elevations must lie clearly further apart than the tolerance below, or a program
    // that ignored --height would pass.
    ASSERT_GT(std::fabs(up.elevationDeg - ground.elevationDeg), 0.1);
    const std::vector<std::string> lines =
        Lines(Out({"slant", "--lat", "45", "--lon", "50", "--height", "300000", "--satellite",
                   "15000000,20000000,12000000", "--time", "2017-01-01T12:00Z", "--f107", "150",
                   "--with", "elevation,azimuth"}));
    ASSERT_EQ(lines.size(), 2u);
    // With --with, slant prints a header and one row of CSV in place of one value to a line. The
    // columns follow the order in which they were asked for, elevation before azimuth.
    EXPECT_EQ(lines[0], "stec,elevation_used,azimuth_used");
    const std::vector<std::string> fields = Fields(lines[1]);
    ASSERT_EQ(fields.size(), 3u) << lines[1];
    // A float near these angles has steps of about a millionth of a degree, so 1e-9 also shows
    // that a direction worked out from a position is not rounded to a float on its way.
    EXPECT_NEAR(static_cast<double>(ParseFloatText(fields[1], '.')), up.elevationDeg, 1e-9);
    EXPECT_NEAR(static_cast<double>(ParseFloatText(fields[2], '.')), up.azimuthDeg, 1e-9);
}

// With several bad options, point and slant name the first as they read them: --lon, the time,
// --lat, F10.7; slant then --height, the direction and the shell.
TEST_F(GnssCommands, PointAndSlantNameTheFirstBadOptionInReadingOrder) {
    // Each of the first cases drops the option that the one before it was blamed for, so the next
    // in reading order comes to light. The good options list --lat ahead of --lon, yet --lon is
    // named first: the order is that of the reading, not that of the command line.
    const struct {
        // Option names and their values in turn, so the length must be even; the loop below steps
        // by two and reads the value at i + 1.
        std::vector<std::string> bad;
        const char* message;
        bool slantOnly;
    } cases[] = {
        {{"--lon", "x", "--time", "soon", "--lat", "y", "--f107", "z"}, "--lon: 'x'", false},
        {{"--time", "soon", "--lat", "y", "--f107", "z"}, "--time", false},
        {{"--lat", "y", "--f107", "z"}, "--lat: 'y'", false},
        {{"--f107", "z", "--lat", "45"}, "--f107: 'z'", false},
        {{"--f107", "z", "--height", "h"}, "--f107: 'z'", true},
        {{"--height", "h", "--elevation", "e"}, "--height: 'h'", true},
        {{"--elevation", "e", "--shell-height", "s"}, "--elevation: 'e'", true},
        {{"--satellite", "1,2,3,4", "--shell-height", "s"},
         "--satellite gives the direction",
         true},
    };
    for (const auto& c : cases) {
        for (const std::string command : {"point", "slant"}) {
            if (c.slantOnly && command == "point") continue;
            // Good values, the bad ones in their place.
            std::vector<std::pair<std::string, std::string>> options = {
                {"--lat", "45"},
                {"--lon", "50"},
                {"--time", "2017-01-01T12:00Z"},
                {"--f107", "150"}};
            if (command == "slant")
                options.insert(options.end(), {{"--azimuth", "0"}, {"--elevation", "20"}});
            for (std::size_t i = 0; i < c.bad.size(); i += 2) {
                // A good value is replaced where it stands and an unknown option is appended, so
                // no option is given twice. --satellite is thus added to the --azimuth and
                // --elevation already there, and that conflict is what its case expects to be
                // named, ahead of the four coordinates.
                const auto given = std::find_if(options.begin(), options.end(),
                                                [&](const auto& o) { return o.first == c.bad[i]; });
                if (given != options.end())
                    given->second = c.bad[i + 1];
                else
                    options.emplace_back(c.bad[i], c.bad[i + 1]);
            }
            std::vector<std::string> arguments = {command};
            for (const auto& [name, value] : options)
                arguments.insert(arguments.end(), {name, value});
            const ProgramRun run = Run(arguments);
            EXPECT_EQ(run.exitStatus, 2) << command << ": " << run.err;
            EXPECT_TRUE(run.err.starts_with(std::string("orvane: ") + c.message))
                << command << " " << c.message << ": " << run.err;
            EXPECT_EQ(run.out, "");
        }
    }
}

// A horizontal line of sight to a shell that the receiver all but touches has an infinite slant
// factor: every command that computes slant TEC refuses it and names the geometry, none writes
// INF as a result.
TEST_F(GnssCommands, AnInfiniteSlantFactorIsAnErrorWhereverItIsComputed) {
    // At 1e-30 km, R + H rounds to R, so sin z' is cos(0) = 1 and cos z' is 0. The height reads
    // 1.0000000031710769e-30 because that is the float nearest to 1e-30 written out with the
    // digits of a double.
    const std::string grazing =
        "The line of sight at elevation 0 degrees from a receiver at 0 m grazes the shell at "
        "1.0000000031710769e-30 km: its slant factor 1 / cos z' is infinite (raise the elevation "
        "or the shell height)";
    const std::vector<std::string> slant = {
        "slant", "--lat",          "45",   "--lon",  "50",  "--month",   "1", "--day",
        "1",     "--ut",           "12",   "--f107", "100", "--azimuth", "0", "--elevation",
        "0",     "--shell-height", "1e-30"};
    for (const std::vector<std::string>& arguments :
         {slant, Join(slant, {"--delay", "L1"}),
          std::vector<std::string>{"curve", "--lat", "45", "--lon", "50", "--date", "2017-01-01",
                                   "--f107", "100", "--azimuth", "0", "--elevation", "0",
                                   "--shell-height", "1e-30"}}) {
        const ProgramRun run = Run(arguments);
        EXPECT_EQ(run.exitStatus, 1) << arguments[0];
        EXPECT_EQ(run.err, "orvane: " + grazing + "\n");
        EXPECT_EQ(run.out, "");
    }
    // In batch the infinite factor fails its own row and not the run. The second row, one degree
    // higher, has a factor of 1 / sin(1 degree), about 57, and must be computed although the row
    // before it failed.
    const ProgramRun batch = Run({"batch", "--shell-height", "1e-30"},
                                 "lat,lon,ut,month,day,f107,azimuth,elevation\n"
                                 "45,50,12,1,1,100,0,0\n"
                                 "45,50,12,1,1,100,0,1\n");
    EXPECT_EQ(batch.exitStatus, 1);
    const std::vector<std::string> lines = Lines(batch.out);
    ASSERT_EQ(lines.size(), 3u) << batch.out;
    // The message contains no comma, so CSV leaves it unquoted, and the empty cell before it is
    // the missing stec.
    EXPECT_EQ(lines[1], "45,50,12,1,1,100,0,0,," + grazing);
    // A comma at the end means an empty error cell, so the row succeeded.
    EXPECT_TRUE(lines[2].ends_with(",")) << lines[2];  // a low line of sight is computed
    EXPECT_EQ(lines[2].find("INF"), std::string::npos) << lines[2];
}

TEST_F(GnssCommands, BatchRowsWithATimeAndALineOfSightAreTheSlantCommand) {
    // Rows A, B and F are good and the others fail, each for its own reason: a date after the
    // table, a satellite below the horizon, a date without a time, a leap second. The height cell
    // is empty in all but row B.
    const ProgramRun run = Run({"batch", "--delay", "L1"},
                               "site,time,lat,lon,azimuth,elevation,height\n"
                               "A,2017-01-01T12:00Z,45,50,120,20,\n"
                               "B,2017-01-01T13:30+01:00,-33.9,18.4,300,45,150\n"
                               "C,2030-01-01T00:00Z,45,50,120,20,\n"
                               "D,2017-01-01T12:00Z,45,50,120,-5,\n"
                               "E,2017-01-01,45,50,120,20,\n"
                               "F, 2017-01-01T12:00Z ,45,50,120,20,\n"
                               "G,2016-12-31T23:59:60Z,45,50,120,20,\n");
    EXPECT_EQ(run.exitStatus, 1);
    const std::vector<std::string> lines = Lines(run.out);
    // The header and seven rows: a failed row stays in its place with empty results and its error,
    // so input and output can be read side by side. The status is 1 all the same.
    ASSERT_EQ(lines.size(), 8u) << run.out;
    EXPECT_EQ(lines[0],
              "site,time,lat,lon,azimuth,elevation,height,f107_used,f107_kind,stec,delay_m,error");
    // Expected values come from the slant command and not from stored numbers, so batch and slant
    // are held to the same text.
    const auto slant = [&](std::vector<std::string> arguments) {
        return Lines(Out(Join({"slant", "--delay", "L1"}, arguments)));
    };
    const std::vector<std::string> a = slant({"--lat", "45", "--lon", "50", "--azimuth", "120",
                                              "--elevation", "20", "--time", "2017-01-01T12:00Z"});
    EXPECT_EQ(lines[1], "A,2017-01-01T12:00Z,45,50,120,20,,74.2,81day," + a[0] + "," + a[1] + ",");
    // Row B's 13:30 at +01:00 is 12:30 UTC, hence --ut 12.5 on the same date.
    const std::vector<std::string> b =
        slant({"--lat", "-33.9", "--lon", "18.4", "--azimuth", "300", "--elevation", "45",
               "--height", "150", "--date", "2017-01-01", "--ut", "12.5"});
    EXPECT_EQ(lines[2], "B,2017-01-01T13:30+01:00,-33.9,18.4,300,45,150,74.2,81day," + b[0] + "," +
                            b[1] + ",");
    // The five empty cells are height, f107_used, f107_kind, stec and delay_m. The message has
    // commas in it and is therefore quoted, unlike the one of row D.
    EXPECT_EQ(lines[3],
              "C,2030-01-01T00:00Z,45,50,120,20,,,,,,\"f107: none given, and 2030-01-01 "
              "is after 2026-04-26, the last day of the F10.7 table " +
                  kShippedTable + kImportHint + "\"");
    EXPECT_EQ(lines[4],
              "D,2017-01-01T12:00Z,45,50,120,-5,,,,,,line 5: The satellite is below the horizon: "
              "elevation -5 degrees (--skip-below-horizon leaves such rows out)");
    EXPECT_NE(lines[5].find(",,,,,\"time: '2017-01-01' is not an ISO 8601 time"), std::string::npos)
        << lines[5];
    // Blanks around a time are taken as blanks around a number are.
    EXPECT_EQ(lines[6],
              "F, 2017-01-01T12:00Z ,45,50,120,20,,74.2,81day," + a[0] + "," + a[1] + ",");
    EXPECT_EQ(lines[7],
              "G,2016-12-31T23:59:60Z,45,50,120,20,,,,,,\"time: '2016-12-31T23:59:60Z' is a leap "
              "second, which UT, counted in days of 86400 seconds, does not have: give the second "
              "before it (:59) or the next minute (:00)\"");
}

// Here the header has columns for both ways of giving the time and for F10.7, and each row fills
// in what it uses. The rows take, in turn, a time with the table's value, numbers with 150, a time
// with 150, a time together with ut, and numbers without any F10.7.
TEST_F(GnssCommands, BatchTakesATimeOrMonthDayAndUtPerRowAndF107WhereGiven) {
    const std::string tec = Out(
        Join(kPlace, {"--month", "1", "--day", "1", "--ut", "12", "--f107", kMean81Of20170101}));
    const std::string tec150 =
        Out(Join(kPlace, {"--month", "1", "--day", "1", "--ut", "12", "--f107", "150"}));
    const ProgramRun run = Run({"batch"},
                               "lat,lon,time,ut,month,day,f107\n"
                               "45,50,2017-01-01T12:00Z,,,,\n"
                               "45,50,,12,1,1,150\n"
                               "45,50,2017-01-01T12:00Z,,,,150\n"
                               "45,50,2017-01-01T12:00Z,12,,,\n"
                               "45,50,,12,1,1,\n");
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 6u) << run.out << run.err;
    EXPECT_EQ(lines[0], "lat,lon,time,ut,month,day,f107,f107_used,f107_kind,tec,error");
    // The empty f107 cell is kept as it was read, and the value taken from the table stands in
    // f107_used with its kind.
    EXPECT_EQ(lines[1], "45,50,2017-01-01T12:00Z,,,,,74.2,81day," + Lines(tec)[0] + ",");
    // A given F10.7 is repeated in f107_used while f107_kind stays empty, since the table was not
    // consulted.
    EXPECT_EQ(lines[2], "45,50,,12,1,1,150,150,," + Lines(tec150)[0] + ",");
    EXPECT_EQ(lines[3], "45,50,2017-01-01T12:00Z,,,,150,150,," + Lines(tec150)[0] + ",");
    EXPECT_EQ(lines[4],
              "45,50,2017-01-01T12:00Z,12,,,,,,,\"the row has both a time and ut, "
              "month or day; give one of them\"");
    EXPECT_EQ(lines[5],
              "45,50,,12,1,1,,,,,\"f107: none given, and a row without a time has no "
              "date to look it up\"");

    // The input is a header without any rows, so these errors have to come from the header itself.
    // The f107 column may be missing only where a time column allows the lookup, and a column name
    // the program adds must not be there already.
    for (const auto& [header, message] :
         {std::pair{"lat,lon,time,azimuth\n", "names the column 'azimuth' but not 'elevation'"},
          std::pair{"lat,lon,ut,month,day\n", "the header has no column 'f107'"},
          std::pair{"lat,lon,time,f107_used\n", "already has a column 'f107_used'"}}) {
        const ProgramRun bad = Run({"batch"}, header);
        EXPECT_EQ(bad.exitStatus, 1);
        EXPECT_NE(bad.err.find(message), std::string::npos) << bad.err;
    }
    // An F10.7 table that cannot be read stops the run: no row is to blame.
    const ProgramRun noTable = Run({"batch", "--f107-table", "missing", "--output", "out.csv"},
                                   "lat,lon,time\n45,50,2017-01-01T12:00Z\n");
    EXPECT_EQ(noTable.exitStatus, 1);
    EXPECT_EQ(noTable.err,
              "orvane: Cannot open F10.7 table 'missing': No such file or directory\n");
    // The run stops before it creates the output, so no empty or half-written result is left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(directory_ / "out.csv"));
}

TEST_F(GnssCommands, IonexWritesOneFilePerDayAsTheSingleDayCommandDoes) {
    // TEC of tens of TECU that grows with F10.7, as IONEX's value field holds.
    test::WriteCoefficientFile(directory_ / "aio.bin", test::FluxPairCoefficients(1800, 3000, 500));
    std::filesystem::create_directory(directory_ / "maps");
    const ProgramRun run =
        Run({"ionex", "--from", "2016-12-31", "--to", "2017-01-01", "--output-dir", "maps",
             "--interval", "12", "--f107-kind", "daily"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // The names hold the day of the year and two digits of the year: 2016 is a leap year, so 31
    // December is day 366, and the next day is 001 of 17. The daily values 71.1 and 70.1 differ,
    // which shows that each day got its own.
    const struct {
        const char* file;
        const char* date;
        const char* f107;
    } days[] = {{"orvg3660.16i", "2016-12-31", "71.1"}, {"orvg0010.17i", "2017-01-01", "70.1"}};
    for (const auto& day : days) {
        const std::string written = ReadText(directory_ / "maps" / day.file);
        ASSERT_FALSE(written.empty()) << day.file;
        EXPECT_NE(written.find(std::string("F10.7 ") + day.f107 + ": the daily value of " +
                               day.date + " (table)"),
                  std::string::npos)
            << day.file;
        // The same maps as the single-day command; only the header's creation time differs.
        const std::string single =
            Out({"ionex", "--date", day.date, "--f107-kind", "daily", "--interval", "12"});
        // Cuts the text from the end of the header on, so the comparison covers the maps and
        // leaves out the creation time.
        const auto body = [](const std::string& text) {
            return text.substr(text.find("END OF HEADER"));
        };
        EXPECT_EQ(body(written), body(single)) << day.file;
    }
    // Exactly two entries, so the run leaves no other file in the directory, such as a temporary
    // one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory_ / "maps"),
                            std::filesystem::directory_iterator()),
              2);
    // The last map of a day takes the next day's F10.7, named in a COMMENT.
    EXPECT_NE(ReadText(directory_ / "maps" / "orvg3660.16i")
                  .find("Map 24:00 UT (00:00 of the next day): F10.7 70.1: the daily"),
              std::string::npos);
    // A day outside the table stops the run before any file is written, and so does the table's
    // last day, whose 24:00 map needs the F10.7 of the day after.
    const ProgramRun outside =
        Run({"ionex", "--from", "2026-04-25", "--to", "2026-04-27", "--output-dir", "later"});
    // The first two days are in the table and the third is not; as the directory "later" was not
    // even made, the days are checked before the writing starts.
    EXPECT_EQ(outside.exitStatus, 2);
    EXPECT_FALSE(std::filesystem::exists(directory_ / "later"));
    const ProgramRun lastDay = Run({"ionex", "--date", "2026-04-26", "--output", "last.inx"});
    EXPECT_EQ(lastDay.exitStatus, 2);
    EXPECT_EQ(lastDay.err,
              "orvane: --f107 is needed: 2026-04-27 is after 2026-04-26, the last day of the F10.7 "
              "table " +
                  kShippedTable + kImportHint +
                  " (the last map of 2026-04-26, 24:00 UT, is 00:00 of 2026-04-27 and takes that "
                  "day's F10.7)\n");
    EXPECT_FALSE(std::filesystem::exists(directory_ / "last.inx"));
    // One day earlier the command works, because the 24:00 map takes the value of 2026-04-26,
    // which the table still holds.
    EXPECT_EQ(Run({"ionex", "--date", "2026-04-25", "--output", "last.inx"}).exitStatus, 0);
    // --output names a single file, so a range of days is refused as a usage error.
    EXPECT_EQ(
        Run({"ionex", "--from", "2017-01-01", "--to", "2017-01-02", "--output", "x"}).exitStatus,
        2);
    // A description too long for one COMMENT record goes on two.
    const std::string given =
        Out({"ionex", "--date", "1998-07-01", "--interval", "24", "--f107-table",
             std::string(ORVANE_TEST_DATA_DIR) + "/reference/SW-All.csv.gz"});
    // An IONEX record has 60 columns of content followed by a label of 20. The text up to
    // 1998-07-01 is exactly 60 characters long, so the label follows it without a space, and
    // "(table)" moves on to a record of its own, padded to 60.
    EXPECT_NE(given.find("F10.7 114.9: the 81-day mean given by the file of 1998-07-01COMMENT"
                         "             \n(table)                                              "
                         "       COMMENT             \n"),
              std::string::npos)
        << given.substr(0, 1200);
}

// Short names repeat every 100 years: a range in which two days would share one is refused before
// any file is written; a range of a day less is written, and long names are unique for any range.
TEST_F(GnssCommands, IonexDayFilesOfARunNeverShareAName) {
    // A given --f107 is needed because the range begins before the table's first day, 1958-01-01;
    // without it the run would fail on the lookup and not on the names.
    const std::vector<std::string> century = {
        "ionex", "--from",     "1917-01-01", "--to",         "2017-01-01", "--f107",
        "100",   "--interval", "24",         "--output-dir", "century"};
    const ProgramRun repeated = Run(century);
    EXPECT_EQ(repeated.exitStatus, 2);
    EXPECT_EQ(repeated.err,
              "orvane: the day files of 1917-01-01 and 2017-01-01 would both be "
              "century/orvg0010.17i (the short names repeat every 100 years): give a range of "
              "less than 100 years, or --long-names\n");
    EXPECT_FALSE(std::filesystem::exists(directory_ / "century"));
    // The same clash for day 366, which only leap years have: 1916 and 2016 are both leap years
    // and share the two digits 16.
    const ProgramRun leap = Run({"ionex", "--from", "1916-12-31", "--to", "2016-12-31", "--f107",
                                 "100", "--output-dir", "leap"});
    EXPECT_NE(leap.err.find("1916-12-31 and 2016-12-31 would both be leap/orvg3660.16i"),
              std::string::npos)
        << leap.err;

    test::WriteCoefficientFile(directory_ / "aio.bin", test::FluxPairCoefficients(1800, 3000, 500));
    std::filesystem::create_directory(directory_ / "long");
    // The range crosses from 1999 to 2000, where the long names keep the four digits of the year:
    // day 365 of 1999 and day 001 of 2000. The 12H in them follows --interval 12.
    const ProgramRun named =
        Run({"ionex", "--from", "1999-12-31", "--to", "2000-01-01", "--f107", "100", "--interval",
             "12", "--output-dir", "long", "--long-names"});
    ASSERT_EQ(named.exitStatus, 0) << named.err;
    EXPECT_TRUE(
        std::filesystem::exists(directory_ / "long/ORV0OPSPRD_19993650000_01D_12H_GIM.INX"));
    EXPECT_TRUE(
        std::filesystem::exists(directory_ / "long/ORV0OPSPRD_20000010000_01D_12H_GIM.INX"));
    // One day without --output-dir has no day file to name, so the option is refused and not
    // silently ignored.
    const ProgramRun single =
        Run({"ionex", "--date", "2000-01-01", "--f107", "100", "--long-names"});
    EXPECT_EQ(single.exitStatus, 2);
    EXPECT_NE(single.err.find("--long-names names the day files of --output-dir or of a range"),
              std::string::npos)
        << single.err;
}

// Several frequencies in one call: each gives the line (or column) a call with it alone gives.
TEST_F(GnssCommands, SeveralDelayFrequenciesGiveALineOrAColumnEach) {
    const std::vector<std::string> at = {"--lat", "45",     "--lon",
                                         "50",    "--time", "2017-01-01T12:00Z"};
    for (const std::string command : {"point", "slant"}) {
        std::vector<std::string> base = Join({command}, at);
        if (command == "slant") base = Join(base, {"--azimuth", "120", "--elevation", "20"});
        const std::vector<std::string> l1 = Lines(Out(Join(base, {"--delay", "L1"})));
        const std::vector<std::string> l5 = Lines(Out(Join(base, {"--delay", "L5"})));
        const std::vector<std::string> e5b = Lines(Out(Join(base, {"--delay", "E5b"})));
        ASSERT_EQ(l1.size(), 2u);
        // The TEC is printed once, followed by one delay for each frequency in the order asked
        // for.
        const std::vector<std::string> expected = {l1[0], l1[1], l5[1], e5b[1]};
        EXPECT_EQ(Lines(Out(Join(base, {"--delay", "L1,L5,E5b"}))), expected) << command;
        // A repeated --delay adds to the list and does not replace what came before, and each use
        // may hold several names.
        EXPECT_EQ(Lines(Out(Join(base, {"--delay", "L1", "--delay", "L5,E5b"}))), expected);
        // Names are matched without regard to case, so l1 counts as a second L1, and the message
        // uses the usual spelling.
        const ProgramRun twice = Run(Join(base, {"--delay", "L1,l1"}));
        EXPECT_EQ(twice.exitStatus, 2);
        EXPECT_EQ(twice.err, "orvane: --delay: L1 is given twice\n");
    }
    const std::string input = "time,lat,lon\n2017-01-01T12:00Z,45,50\n";
    const std::vector<std::string> one = Lines(Out({"batch", "--delay", "L5"}, input));
    const std::vector<std::string> two = Lines(Out({"batch", "--delay", "L1,L5"}, input));
    EXPECT_EQ(one[0], "time,lat,lon,f107_used,f107_kind,tec,delay_m,error");
    EXPECT_EQ(two[0], "time,lat,lon,f107_used,f107_kind,tec,delay_L1_m,delay_L5_m,error");
    const std::vector<std::string> l5 = Fields(one[1]);
    const std::vector<std::string> both = Fields(two[1]);
    // With one frequency the delay is column 6, named delay_m. With two, delay_L1_m takes column 6
    // and delay_L5_m moves to 7, while the TEC stays at 5.
    EXPECT_EQ(both[7], l5[6]);
    EXPECT_EQ(both[5], l5[5]);
}

// A day of satellite positions in one batch call: each row is the slant command to that
// satellite, from a fixed station or a receiver in ECEF, in metres or kilometres.
TEST_F(GnssCommands, BatchTakesSatellitesInEcefFromAFixedStationAsSlantDoes) {
    // Every coordinate ends in three zeros, so the kilometre file can be made by cutting off those
    // digits. A value that does not end so would make the two files describe different satellites.
    const std::vector<std::array<std::string, 4>> rows = {
        {"2017-01-01T06:00Z", "15600000", "7540000", "20140000"},
        {"2017-01-01T12:30Z", "-2000000", "16000000", "21000000"},
        {"2017-01-01T18:00Z", "20000000", "-3000000", "17000000"},
    };
    std::string metres = "sv,time,sat_x,sat_y,sat_z\n", kilometres = metres;
    for (const auto& row : rows) {
        metres += "G01," + row[0] + "," + row[1] + "," + row[2] + "," + row[3] + "\n";
        const auto km = [](const std::string& m) { return m.substr(0, m.size() - 3); };
        kilometres +=
            "G01," + row[0] + "," + km(row[1]) + "," + km(row[2]) + "," + km(row[3]) + "\n";
    }
    // Given as options to batch, the station holds for all rows, and the input needs no lat or lon
    // columns.
    const std::vector<std::string> station = {"--lat", "52.38",    "--lon",
                                              "13.07", "--height", "144"};
    const std::vector<std::string> delays = {"--delay", "L1,L5", "--with",
                                             "pierce,vtec,mapping,elevation,azimuth"};
    const std::vector<std::string> byMetres =
        Lines(Out(Join(Join({"batch"}, station), delays), metres));
    const std::vector<std::string> byKilometres =
        Lines(Out(Join(Join({"batch", "--position-unit", "km"}, station), delays), kilometres));
    ASSERT_EQ(byMetres.size(), 4u);
    EXPECT_EQ(byMetres[0],
              "sv,time,sat_x,sat_y,sat_z,f107_used,f107_kind,stec,delay_L1_m,delay_L5_m,"
              "pierce_lat,pierce_lon,pierce_vtec,mapping,elevation_used,azimuth_used,error");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::vector<std::string> slant =
            Lines(Out(Join(Join({"slant", "--time", rows[i][0], "--satellite",
                                 rows[i][1] + "," + rows[i][2] + "," + rows[i][3]},
                                station),
                           delays)));
        ASSERT_EQ(slant.size(), 2u);
        EXPECT_EQ(slant[0],
                  "stec,delay_L1_m,delay_L5_m,pierce_lat,pierce_lon,pierce_vtec,mapping,"
                  "elevation_used,azimuth_used");
        const std::vector<std::string> fields = Fields(byMetres[i + 1]);
        // Columns 0 to 4 are the input and 5 and 6 the F10.7 used with its kind; from 7 on come
        // the results, which must be the text of the slant row. The last one, the error cell, is
        // left out because slant has none.
        EXPECT_EQ(std::vector<std::string>(fields.begin() + 7, fields.end() - 1), Fields(slant[1]))
            << byMetres[i + 1];
        const std::vector<std::string> km = Fields(byKilometres[i + 1]);
        EXPECT_EQ(km.back(), "");
        // Compared from column 5 on, since the coordinates before it differ by their unit. The
        // results must be the same text although one file was read in metres and the other in
        // kilometres.
        EXPECT_EQ(std::vector<std::string>(fields.begin() + 5, fields.end()),
                  std::vector<std::string>(km.begin() + 5, km.end()));
        // The values asked for are those the slant TEC was made of.
        const double stec = std::stod(fields[7]), vtec = std::stod(fields[12]),
                     mapping = std::stod(fields[13]);
        EXPECT_NEAR(stec, mapping * vtec, 1e-12 * stec + 1e-300);
    }

    // The receiver in ECEF gives the row of its geodetic position.
    const std::array<double, 3> ecef = EcefOfGeodetic({52.38, 13.07, 144});
    const std::string receiver = FormatResultText(ecef[0], '.') + "," +
                                 FormatResultText(ecef[1], '.') + "," +
                                 FormatResultText(ecef[2], '.');
    const std::vector<std::string> byEcef =
        Lines(Out(Join({"batch", "--receiver-ecef", receiver}, delays), metres));
    const std::vector<std::string> slantByEcef =
        Lines(Out(Join({"slant", "--receiver-ecef", receiver, "--satellite",
                        "15600000,7540000,20140000", "--time", rows[0][0]},
                       delays)));
    const std::vector<std::string> first = Fields(byEcef[1]);
    EXPECT_EQ(std::vector<std::string>(first.begin() + 7, first.end() - 1), Fields(slantByEcef[1]));
    // Batch and slant from the same ECEF receiver agree as text, as checked above; against the
    // station given by latitude, longitude and height, the result is held to 1 part in 100000.
    EXPECT_NEAR(std::stod(first[7]), std::stod(Fields(byMetres[1])[7]),
                1e-5 * std::stod(first[7]) + 1e-12);
}

TEST_F(GnssCommands, PositionsInTheWrongUnitAndSatellitesBelowTheHorizonSaySo) {
    const std::vector<std::string> at = {
        "slant", "--lat", "45", "--lon", "50", "--time", "2017-01-01T12:00Z"};
    // The same numbers are read in both units: 15600,7540,20140 taken as metres lies 26.6 km from
    // the Earth's centre, and the metre values taken as kilometres lie 26.6 million km away. Both
    // are status 2, while a well-formed position too low in the sky is status 1.
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } cases[] = {
        {{"--satellite", "15600,7540,20140"},
         2,
         "--satellite: The satellite position 15600,7540,20140 m is 26.5674838853814 km from the "
         "Earth's centre, inside the Earth: ECEF coordinates are taken in metres; for kilometres "
         "(as SP3 files give them) add --position-unit km"},
        {{"--satellite", "15600000,7540000,20140000", "--position-unit", "km"},
         2,
         "--satellite: The satellite position 15600000,7540000,20140000 km is 26567483.8853814 km "
         "from the Earth's centre, beyond 2000000 km: --position-unit km takes the coordinates in "
         "kilometres; for metres leave it out"},
        {{"--satellite", "-15600000,-7540000,-20140000"},
         1,
         "The satellite is below the horizon: elevation -76.3326 degrees"},
        {{"--satellite", "15600000,7540000,20140000", "--min-elevation", "80"},
         1,
         "The satellite is below --min-elevation 80: elevation 67.8716 degrees"},
        {{"--azimuth", "10", "--elevation", "5", "--min-elevation", "91"},
         2,
         "--min-elevation: 91 is outside 0 to 90 degrees"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Run(Join(at, c.arguments));
        EXPECT_EQ(run.exitStatus, c.status) << c.message;
        EXPECT_NE(run.err.find("orvane: " + c.message + "\n"), std::string::npos) << run.err;
        // The message about the range of 0 to 90 degrees must appear for the bad --min-elevation
        // and for no other case; a satellite below a valid minimum has a message of its own.
        EXPECT_EQ(run.err.find("outside 0 to 90 degrees", 0) != std::string::npos,
                  c.message.find("--min-elevation:") == 0)
            << run.err;
        EXPECT_EQ(run.out, "");
    }
    const ProgramRun ecef = Run({"slant", "--receiver-ecef", "3800,880,5030", "--satellite",
                                 "15600,7540,20140", "--time", "2017-01-01T12:00Z"});
    EXPECT_EQ(ecef.exitStatus, 2);
    EXPECT_NE(ecef.err.find("--receiver-ecef: The receiver position 3800,880,5030 m is "
                            "6.36516299869846 km from the Earth's centre, inside the Earth"),
              std::string::npos)
        << ecef.err;
    // --receiver-ecef replaces the whole geodetic position, so even --height alone beside it is a
    // conflict.
    for (const std::vector<std::string>& both :
         {std::vector<std::string>{"--lat", "45", "--receiver-ecef", "3800000,880000,5030000"},
          std::vector<std::string>{"--height", "4", "--receiver-ecef", "3800000,880000,5030000"}}) {
        const ProgramRun run = Run(Join(
            {"slant", "--azimuth", "1", "--elevation", "30", "--time", "2017-01-01T12:00Z"}, both));
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_NE(run.err.find("--receiver-ecef gives the receiver"), std::string::npos) << run.err;
    }

    // In batch, a row each, or left out and counted.
    const std::string input =
        "sv,time,sat_x,sat_y,sat_z\n"
        "G01,2017-01-01T12:00Z,15600000,7540000,20140000\n"
        "G02,2017-01-01T12:00Z,-15600000,-7540000,-20140000\n"
        "G03,2017-01-01T12:00Z,-15600000,-7540000,-20140001\n";
    // Satellites 2 and 3 are on the far side of the Earth. Without --skip-below-horizon they count
    // as failed rows, and the status is 1 although the first row succeeded.
    const ProgramRun failing = Run({"batch", "--lat", "45", "--lon", "50"}, input);
    EXPECT_EQ(failing.exitStatus, 1);
    EXPECT_EQ(failing.err, "orvane: 2 of 3 rows failed (see the error column)\n");
    const ProgramRun skipping =
        Run({"batch", "--lat", "45", "--lon", "50", "--skip-below-horizon"}, input);
    // With the option the same two rows are no failures: they are missing from the output, counted
    // on stderr, and the status is 0. The remaining row must read as it did before.
    EXPECT_EQ(skipping.exitStatus, 0);
    EXPECT_EQ(skipping.err, "orvane: 2 of 3 rows left out: the satellite below the horizon\n");
    ASSERT_EQ(Lines(skipping.out).size(), 2u);
    EXPECT_EQ(Lines(skipping.out)[1], Lines(failing.out)[1]);
}

// Longitudes outside -180 to 180 keep the model's value and are named once on stderr.
TEST_F(GnssCommands, ALongitudeOutsideTheUsualRangeIsKeptWithOneWarning) {
    const std::vector<std::string> time = {"--time", "2017-01-01T12:00Z", "--f107", "100"};
    const ProgramRun outside = Run(Join({"point", "--lat", "45", "--lon", "-190"}, time));
    ASSERT_EQ(outside.exitStatus, 0) << outside.err;
    EXPECT_EQ(outside.err,
              "orvane: warning: --lon -190 is outside -180 to 180 degrees: the value is the "
              "model's continued past the date line, as the window gives it, not that of the same "
              "meridian 170\n");
    // The longitude goes in as -190 and not as 170, so the expected value is the model's own at
    // that number. The coefficients are those SetUp wrote, made again from the same argument.
    const ModelInputs inputs{45, -190, 12, 100, 1, 1};
    EXPECT_EQ(
        outside.out,
        FormatResultText(EvaluateTec(test::RandomCoefficients(11), LocateInputs(inputs)), '.') +
            "\n");
    // The end of the range belongs to it: 180 gives no warning.
    const ProgramRun inside = Run(Join({"point", "--lat", "45", "--lon", "180"}, time));
    EXPECT_EQ(inside.err, "");

    const std::vector<std::string> sight = {"--azimuth", "200", "--elevation", "30"};
    // Unlike point, slant moves the receiver onto the same meridian, 190 - 360 = -170, so its
    // result must match a run with --lon -170.
    const ProgramRun slant = Run(Join(Join({"slant", "--lat", "45", "--lon", "190"}, time), sight));
    ASSERT_EQ(slant.exitStatus, 0) << slant.err;
    EXPECT_EQ(slant.err,
              "orvane: warning: --lon 190 is outside -180 to 180 degrees: the receiver is taken "
              "on the same meridian -170\n");
    const ProgramRun same = Run(Join(Join({"slant", "--lat", "45", "--lon", "-170"}, time), sight));
    EXPECT_NEAR(std::stod(slant.out), std::stod(same.out), 1e-9 * std::stod(same.out) + 1e-300);

    // Longitudes -190 and 530 are outside and 10 is not, so one line speaks of 2 rows. A warning
    // is no failure, and the status stays 0.
    const ProgramRun batch = Run({"batch"},
                                 "lat,lon,ut,month,day,f107\n45,-190,12,1,1,100\n45,10,12,1,1,100\n"
                                 "45,530,12,1,1,100\n");
    EXPECT_EQ(batch.exitStatus, 0);
    EXPECT_EQ(batch.err,
              "orvane: warning: 2 rows have a longitude outside -180 to 180 degrees: vertical TEC "
              "there is the model's value continued past the date line, as the window gives it, "
              "not that of the same meridian within -180 to 180 (a line of sight is taken from "
              "that meridian)\n");
    EXPECT_EQ(Lines(batch.out)[1], "45,-190,12,1,1,100," + Lines(outside.out)[0] + ",");
}

TEST_F(GnssCommands, CurveWithALineOfSightGivesSlantAndVerticalColumns) {
    const std::vector<std::string> lines =
        Lines(Out({"curve", "--lat", "45", "--lon", "50", "--date", "2017-01-01", "--elevation",
                   "20", "--azimuth", "120", "--delay", "L1"}));
    // The header and 97 times: a step of a quarter of an hour from 0 to 24, both ends included.
    ASSERT_EQ(lines.size(), 98u);
    EXPECT_EQ(lines[0], "ut,tec,stec,delay_m,slant_delay_m");
    const std::vector<std::string> noon = Fields(lines[49]);
    ASSERT_EQ(noon.size(), 5u);
    EXPECT_EQ(noon[0], "12");
    const std::vector<std::string> point =
        Lines(Out(Join(kPlace, {"--date", "2017-01-01", "--ut", "12", "--delay", "L1"})));
    const std::vector<std::string> slant =
        Lines(Out({"slant", "--lat", "45", "--lon", "50", "--date", "2017-01-01", "--ut", "12",
                   "--elevation", "20", "--azimuth", "120", "--delay", "L1"}));
    // The curve puts the vertical and the slant results side by side, so noon must repeat the text
    // of point in columns 1 and 3 and that of slant in columns 2 and 4.
    EXPECT_EQ(noon[1], point[0]);
    EXPECT_EQ(noon[2], slant[0]);
    EXPECT_EQ(noon[3], point[1]);
    EXPECT_EQ(noon[4], slant[1]);
}

}  // namespace
}  // namespace orvane
