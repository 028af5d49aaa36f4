// `orvane ionex` over consecutive days, the files read back as a GNSS user's software reads them:
// RTKLIB loading the files of two days at once, and the names its tools take.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "formats/calendar_date.h"
#include "formats/iso_time.h"
#include "program_text.h"
#include "run_program.h"
#include "support/coefficient_fixture.h"
#include "support/rtklib_ionex.h"

namespace orvane {
namespace {

using formats::AddSeconds;
using formats::CalendarDate;
using formats::UtcTime;
using test::Lines;
using test::ProgramRun;
using test::ReadText;
using test::RtklibIonexMaps;
using test::RtklibValue;
using test::RtklibZenith;
using test::TemporaryDirectory;

// The shipped coefficients, with the F10.7 table beside them: TEC as a user gets it, and F10.7
// that changes from day to day.
const std::string kCoefficients = std::string(ORVANE_TEST_DATA_DIR) + "/aio.bin";

ProgramRun RunIn(const TemporaryDirectory& directory, const std::vector<std::string>& arguments) {
    return test::RunProgram(ORVANE_BINARY, arguments, directory.Path());
}

// The lines of map `number` of `what` ("TEC", "RMS") after its START record: its epoch and
// values, without the map's number.
std::vector<std::string> MapBody(const std::string& text, const std::string& what, int number) {
    std::ostringstream start;
    start.width(6);
    start << number;
    const std::string startRecord = start.str();
    std::vector<std::string> body;
    bool inside = false;
    for (const std::string& line : Lines(text)) {
        if (line.find("START OF " + what + " MAP") == 60 && line.substr(0, 6) == startRecord) {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (line.find("END OF " + what + " MAP") == 60) break;
        body.push_back(line);
    }
    return body;
}

struct Seam {
    const char* day;  // the first of the two days
    const char* next;
    const char* firstName;
    const char* nextName;
    std::vector<std::string> f107;  // empty: the table's value of each day
};

// Effective F10.7 of the latitude form in modified dip latitude for 2020-01-08, which the next
// day takes with --persist: its value at a node depends on the date through the field.
constexpr const char* kModipValues =
    "form,valid_from,valid_to,f0,f1,f2,basis,basis_low,basis_high,points,places,rms_before,"
    "bias_before,rms_after,bias_after\n"
    "latitude,2020-01-08T00:00:00Z,2020-01-09T00:00:00Z,100,0.5,0.002,modip,-70,70,100,10,1,0,1,0"
    "\n";

// A leap year's February into March, a common year's, a leap year's end (day 366) and a common
// year's end; and effective values that vary with the place.
const Seam kSeams[] = {
    {"2024-02-29", "2024-03-01", "orvg0600.24i", "orvg0610.24i", {}},
    {"2023-02-28", "2023-03-01", "orvg0590.23i", "orvg0600.23i", {}},
    {"2016-12-31", "2017-01-01", "orvg3660.16i", "orvg0010.17i", {}},
    {"2023-12-31", "2024-01-01", "orvg3650.23i", "orvg0010.24i", {}},
    {"2020-01-08",
     "2020-01-09",
     "orvg0080.20i",
     "orvg0090.20i",
     {"--effective-f107", "modip.csv", "--persist"}},
};

// The 24:00 map of a day is the next day's 00:00 map, TEC and RMS, so a reader that loads both
// files (and keeps one map of the shared epoch) gives on each side of midnight what each file
// alone gives.
TEST(IonexDays, ConsecutiveFilesAgreeAtTheirSharedMidnight) {
    for (const Seam& seam : kSeams) {
        const TemporaryDirectory directory;
        test::WriteText(directory / "modip.csv", kModipValues);
        std::vector<std::string> arguments = {"ionex",       "--from",       seam.day,
                                              "--to",        seam.next,      "--coefficients",
                                              kCoefficients, "--output-dir", "days"};
        arguments.insert(arguments.end(), seam.f107.begin(), seam.f107.end());
        const ProgramRun run = RunIn(directory, arguments);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        const std::string first = (directory / "days" / seam.firstName).string();
        const std::string next = (directory / "days" / seam.nextName).string();
        const std::string firstText = ReadText(first), nextText = ReadText(next);
        for (const char* what : {"TEC", "RMS"}) {
            const std::vector<std::string> last = MapBody(firstText, what, 13);
            ASSERT_FALSE(last.empty()) << seam.day << " " << what;
            EXPECT_EQ(last, MapBody(nextText, what, 1)) << seam.day << " " << what;
        }

        const nav_t* both = RtklibIonexMaps(std::vector<std::string>{first, next});
        const auto date = [](const char* text) { return *formats::ParseCalendarDate(text); };
        const struct {
            CalendarDate date;
            int seconds;
            const nav_t* alone;
        } moments[] = {
            {date(seam.day), 23 * 3600, RtklibIonexMaps(first)},
            {date(seam.next), 0, RtklibIonexMaps(next)},
            {date(seam.next), 3600, RtklibIonexMaps(next)},
        };
        for (const auto& moment : moments) {
            const UtcTime time{AddSeconds(moment.date, moment.seconds), 0};
            for (const double latitude : {-61.3, -28.8, 1.7, 23.4, 47.1, 68.9}) {
                for (const double longitude : {-177.4, -96.2, -3.3, 41.6, 118.8, 176.1}) {
                    const RtklibValue joined = RtklibZenith(both, time, latitude, longitude);
                    const RtklibValue single =
                        RtklibZenith(moment.alone, time, latitude, longitude);
                    ASSERT_TRUE(joined.ok && single.ok) << seam.day;
                    EXPECT_NEAR(joined.tec, single.tec, 1e-9)
                        << seam.day << " +" << moment.seconds << " s at " << latitude << ", "
                        << longitude;
                    EXPECT_NEAR(joined.rms, single.rms, 1e-9)
                        << seam.day << " +" << moment.seconds << " s at " << latitude << ", "
                        << longitude;
                }
            }
        }
    }
}

// Effective values from the 10th of a month on: the model's inputs in the DESCRIPTION take two
// lines where one would pass the record's 60 columns (the file was refused before); up to the 9th
// the line stays as it was.
TEST(IonexDays, EffectiveValuesOfLaterDaysFitTheDescription) {
    const TemporaryDirectory directory;
    test::WriteText(directory / "modip.csv", kModipValues);
    const ProgramRun run =
        RunIn(directory,
              {"ionex", "--from", "2020-01-09", "--to", "2020-01-10", "--effective-f107",
               "modip.csv", "--persist", "--coefficients", kCoefficients, "--output-dir", "days"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto description = [&](const char* name) {
        std::vector<std::string> lines;
        for (const std::string& line : Lines(ReadText(directory / "days" / name)))
            if (line.size() == 80 && line.substr(60) == "DESCRIPTION         ")
                lines.push_back(line.substr(0, line.find_last_not_of(' ', 59) + 1));
        return lines;
    };
    const std::vector<std::string> ninth = description("orvg0090.20i");
    const std::vector<std::string> tenth = description("orvg0100.20i");
    ASSERT_EQ(ninth.size(), 8u);
    EXPECT_EQ(ninth[2], "Model inputs: F10.7 effective (see COMMENT), month 1, day 9,");
    ASSERT_EQ(tenth.size(), 9u);
    EXPECT_EQ(tenth[2], "Model inputs: F10.7 effective (see COMMENT),");
    EXPECT_EQ(tenth[3], "month 1, day 10,");
    EXPECT_EQ(tenth[4], ninth[3]);
}

// Every file name in the help's examples is one that GNSS tools take: the short IONEX name of the
// example's day, ending in .YYi.
TEST(IonexDays, HelpExamplesNameFilesAsReadersTakeThem) {
    const TemporaryDirectory directory;
    const ProgramRun help = RunIn(directory, {"ionex", "--help"});
    ASSERT_EQ(help.exitStatus, 0);
    const std::regex example(R"(^  orvane ionex --date (\d{4}-\d\d-\d\d) .*(--output|>) (\S+))");
    const std::regex ionexName(R"(^[a-z]{3}g(\d{3})0\.(\d\d)i$)");
    int named = 0;
    for (const std::string& line : Lines(help.out)) {
        std::smatch found;
        if (!std::regex_search(line, found, example)) continue;
        ++named;
        const std::string file = found[3];
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(file, parts, ionexName)) << line;
        const CalendarDate date = *formats::ParseCalendarDate(found[1].str());
        const auto dayOfYear = (date.Days() - CalendarDate{date.year, 1, 1}.Days()).count() + 1;
        EXPECT_EQ(std::stoi(parts[1]), dayOfYear) << line;
        EXPECT_EQ(std::stoi(parts[2]), date.year % 100) << line;
    }
    EXPECT_GT(named, 0) << help.out;
}

}  // namespace
}  // namespace orvane
