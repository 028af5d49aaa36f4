// The pieces behind the map, IONEX and curve commands, in-process.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli/calendar_date.h"
#include "cli/errors.h"
#include "cli/grid_axis.h"
#include "cli/ionex_writer.h"
#include "support/coefficient_fixture.h"

namespace orvane::cli {
namespace {

TEST(CalendarDate, OnlyRealDatesInTheirOneForm) {
    for (const char* good : {"2026-03-21", "2024-02-29", "2000-02-29", "0001-01-01", "9999-12-31"})
        EXPECT_EQ(ParseCalendarDate("--date", good).Text(), good);
    for (const char* bad :
         {"2026-02-30", "2025-02-29", "1900-02-29", "2026-04-31", "2026-00-10", "2026-13-01",
          "2026-01-00", "0000-01-01", "2026-3-21", "26-03-21", " 2026-03-21", "2026-03-21 ",
          "2026/03/21", "2026-03-2x", "", "+026-03-21"}) {
        try {
            ParseCalendarDate("--date", bad);
            ADD_FAILURE() << bad;
        } catch (const UsageError& error) {
            EXPECT_EQ(error.Message(), std::string("--date: '") + bad +
                                           "' is not a date of the calendar (YYYY-MM-DD)");
        }
    }
}

TEST(CalendarDate, SecondsCarryIntoLaterDays) {
    const CalendarDate newYearsEve{2024, 12, 31};
    const CalendarTime midnight = AddSeconds(newYearsEve, 86400);
    EXPECT_EQ(midnight.date.Text(), "2025-01-01");
    EXPECT_EQ(midnight.hour, 0);
    const CalendarTime late =
        AddSeconds(CalendarDate{2024, 2, 28}, 86400 + 23 * 3600 + 59 * 60 + 30);
    EXPECT_EQ(late.date.Text(), "2024-02-29");
    EXPECT_EQ(late.hour * 3600 + late.minute * 60 + late.second, 23 * 3600 + 59 * 60 + 30);
}

TEST(GridAxis, StepsThatDivideTheSpanGiveBothEnds) {
    struct Case {
        const char* text;
        long double step, first, last;
        std::size_t nodes;
    };
    const Case cases[] = {
        {"2.5", 2.5L, 90, -90, 73}, {"5", 5, -180, 180, 73},  {"0.1", 0.1L, 90, -90, 1801},
        {"180", 180, 90, -90, 2},   {"1", 1, -180, 180, 361},
    };
    for (const Case& c : cases) {
        const std::vector<float> axis = EvenAxis("--step", c.text, c.step, c.first, c.last);
        ASSERT_EQ(axis.size(), c.nodes) << c.text;
        EXPECT_EQ(axis.front(), static_cast<float>(c.first));
        EXPECT_EQ(axis.back(), static_cast<float>(c.last));
        for (std::size_t i = 1; i < axis.size(); ++i)
            EXPECT_NEAR(std::fabs(axis[i] - axis[i - 1]), static_cast<float>(c.step), 1e-4)
                << c.text;
    }
    for (long double bad : {-2.5L, 0.0L, 7.0L, 0.7L, 400.0L, 1e-9L})
        EXPECT_THROW(EvenAxis("--step", "x", bad, 90, -90), UsageError) << static_cast<double>(bad);
}

IonexHeader SmallHeader() {
    IonexHeader header;
    header.program = "test";
    header.firstEpoch.date = {2026, 3, 21};
    header.intervalSeconds = 3600;
    header.mapCount = 3;
    header.latitude = {10.0, -10.0, -10.0};
    header.longitude = {-180.0, 180.0, 5.0};
    return header;
}

TEST(IonexWriter, HeaderRefusesWhatStrictReadersRefuse) {
    EXPECT_NO_THROW(IonexHeaderText(SmallHeader()));
    IonexHeader one = SmallHeader();
    one.mapCount = 1;
    EXPECT_THROW(IonexHeaderText(one), Exception);
    IonexHeader offStep = SmallHeader();
    offStep.latitude = {87.5, -87.5, -2.0};  // bounds not whole multiples of the step
    EXPECT_THROW(IonexHeaderText(offStep), Exception);
    IonexHeader backwards = SmallHeader();
    backwards.longitude = {-180.0, 180.0, -5.0};
    EXPECT_THROW(IonexHeaderText(backwards), Exception);
    IonexHeader wordy = SmallHeader();
    wordy.description = {std::string(61, 'x')};
    EXPECT_THROW(IonexHeaderText(wordy), Exception);
}

TEST(IonexWriter, ValuesAreTenthsOfTecuSixteenToALine) {
    const IonexHeader header = SmallHeader();  // 3 rows of 73
    std::vector<long double> tec(3 * 73, 12.34L);
    tec[0] = 0.0L;
    tec[1] = 0.05L;    // rounds half away from zero
    tec[2] = 9999.9L;  // the largest I5 value
    tec[3] = 999.84L;  // 9998
    const std::string text = IonexMapText(header, 0, tec);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u + 3 * (1 + 5) + 1);
    EXPECT_EQ(lines[3].substr(0, 20), "    0    199999 9998");
    EXPECT_EQ(lines[3].size(), 80u);
    EXPECT_EQ(lines[7].size(), 9u * 5);  // 73 = 4 x 16 + 9
    for (long double bad : {999.9L, 10000.0L, -0.1L})
        EXPECT_THROW(IonexMapText(header, 0, std::vector<long double>(3 * 73, bad)), Exception)
            << static_cast<double>(bad);
}

// Readers take the height of each map row from the row itself: it must be the header's.
TEST(IonexWriter, MapRowsStateTheHeadersHeightAndEpoch) {
    IonexHeader header = SmallHeader();
    header.height = 350.0;
    const std::string headerText = IonexHeaderText(header);
    EXPECT_NE(headerText.find("   350.0 350.0   0.0"), std::string::npos) << headerText;
    const std::string text = IonexMapText(header, 2, std::vector<long double>(3 * 73, 1.0L));
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.substr(0, 6), "     3") << line;
    std::getline(in, line);
    EXPECT_EQ(line.substr(0, 36), "  2026     3    21     2     0     0") << line;
    int rows = 0;
    for (; std::getline(in, line);) {
        if (line.find("LAT/LON1/LON2/DLON/H") == std::string::npos) continue;
        EXPECT_EQ(line.substr(26, 6), " 350.0") << line;
        ++rows;
    }
    EXPECT_EQ(rows, 3);
}

}  // namespace
}  // namespace orvane::cli
