// The pieces behind the map, IONEX and curve commands, in-process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/errors.h"
#include "cli/grid_axis.h"
#include "cli/ionex_names.h"
#include "cli/number_options.h"
#include "support/coefficient_fixture.h"

namespace orvane::cli {
namespace {

// A date must both have the form and exist: 2026-02-30 has the form but names no day, 2026-3-21
// names a real day but writes the month with one digit.
TEST(DateOption, RefusesAnyOtherTextNamingTheOption) {
    EXPECT_EQ(DateOption("--date", "2026-03-21").Text(), "2026-03-21");
    for (const char* bad : {"2026-02-30", "2026-3-21", ""}) {
        EXPECT_THAT(
            [&] { DateOption("--date", bad); },
            testing::ThrowsMessage<UsageError>(testing::StrEq(
                std::string("--date: '") + bad + "' is not a date of the calendar (YYYY-MM-DD)")));
    }
}

TEST(IonexDayFileName, ShortAndLongNamesOfADay) {
    // The short name holds a two-digit year and no interval, so 1917 and 2017 share one. The
    // number after the prefix is the day of the year: 2000-03-01 is 31 + 29 + 1 = 061. An interval
    // of 9600 s is 160 minutes, which is no whole number of hours and too many minutes for two
    // digits, so it gets 00U.
    const struct {
        formats::CalendarDate date;
        int intervalSeconds;
        const char *shortName, *longName;
    } cases[] = {
        {{2017, 1, 1}, 7200, "orvg0010.17i", "ORV0OPSPRD_20170010000_01D_02H_GIM.INX"},
        {{1917, 1, 1}, 7200, "orvg0010.17i", "ORV0OPSPRD_19170010000_01D_02H_GIM.INX"},
        {{2016, 12, 31}, 86400, "orvg3660.16i", "ORV0OPSPRD_20163660000_01D_01D_GIM.INX"},
        {{2000, 3, 1}, 900, "orvg0610.00i", "ORV0OPSPRD_20000610000_01D_15M_GIM.INX"},
        {{2024, 2, 29}, 3600, "orvg0600.24i", "ORV0OPSPRD_20240600000_01D_01H_GIM.INX"},
        {{1, 1, 1}, 30, "orvg0010.01i", "ORV0OPSPRD_00010010000_01D_30S_GIM.INX"},
        {{9999, 12, 31}, 9600, "orvg3650.99i", "ORV0OPSPRD_99993650000_01D_00U_GIM.INX"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IonexDayFileName(c.date, c.intervalSeconds, IonexNaming::kShort), c.shortName);
        EXPECT_EQ(IonexDayFileName(c.date, c.intervalSeconds, IonexNaming::kLong), c.longName);
    }
}

TEST(GridAxis, StepsThatDivideTheSpanGiveBothEnds) {
    struct Case {
        const char* text;
        long double step, first, last;
        std::size_t nodes;
    };
    // Nodes are span / step + 1, for example 180 / 2.5 + 1 = 73.
    const Case cases[] = {
        {"2.5", 2.5L, 90, -90, 73}, {"5", 5, -180, 180, 73},  {"0.1", 0.1L, 90, -90, 1801},
        {"180", 180, 90, -90, 2},   {"1", 1, -180, 180, 361},
    };
    for (const Case& c : cases) {
        const std::vector<float> axis = EvenAxis("--step", c.text, c.step, c.first, c.last);
        ASSERT_EQ(axis.size(), c.nodes) << c.text;
        // The ends must be exact, while the spacing may be off by float rounding.
        EXPECT_EQ(axis.front(), static_cast<float>(c.first));
        EXPECT_EQ(axis.back(), static_cast<float>(c.last));
        for (std::size_t i = 1; i < axis.size(); ++i)
            EXPECT_NEAR(std::fabs(axis[i] - axis[i - 1]), static_cast<float>(c.step), 1e-4)
                << c.text;
    }
    // 7 and 0.7 do not divide 180, 400 exceeds it, and 1e-9 would need about 180 billion nodes.
    for (long double bad : {-2.5L, 0.0L, 7.0L, 0.7L, 400.0L, 1e-9L})
        EXPECT_THROW(EvenAxis("--step", "x", bad, 90, -90), UsageError) << static_cast<double>(bad);
}

}  // namespace
}  // namespace orvane::cli
