#include "formats/calendar_date.h"

#include <gtest/gtest.h>

namespace orvane::formats {
namespace {

TEST(CalendarDate, OnlyRealDatesInTheirOneForm) {
    for (const char* good : {"2026-03-21", "2024-02-29", "2000-02-29", "0001-01-01", "9999-12-31"})
        EXPECT_EQ(ParseCalendarDate(good).value().Text(), good);
    for (const char* bad :
         {"2026-02-30", "2025-02-29", "1900-02-29", "2026-04-31", "2026-00-10", "2026-13-01",
          "2026-01-00", "0000-01-01", "2026-3-21", "26-03-21", " 2026-03-21", "2026-03-21 ",
          "2026/03/21", "2026-03-2x", "", "+026-03-21"})
        EXPECT_FALSE(ParseCalendarDate(bad).has_value()) << bad;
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

}  // namespace
}  // namespace orvane::formats
