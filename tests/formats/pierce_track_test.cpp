// A track's pierce points and the span of its times, for the title of the map they are drawn on.
#include "formats/pierce_track.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/exceptions.h"

namespace orvane::formats {
namespace {

std::string SpanOf(const std::string& csv, const formats::CalendarDate& shown = {2023, 6, 15}) {
    std::istringstream in(csv);
    const PierceTrack track = ReadPiercePoints(in, "track.csv", {});
    if (!track.first || !track.last) return "no span";
    return TrackSpanText(*track.first, *track.last, shown);
}

TEST(PierceTrack, TheTimesOfItsRowsGiveItsSpan) {
    const std::string header = "satellite,time,lat,lon,azimuth,elevation\n";
    const struct {
        const char* name;
        std::string csv;
        formats::CalendarDate shown;
        std::string span;
    } cases[] = {
        {"rows in time order on the map's date",
         header + "G07,2023-06-15T06:00:00Z,52,13,40,5\nG07,2023-06-15T21:30:00Z,52,13,210,10\n",
         {2023, 6, 15},
         "06:00 to 21:30 UT"},
        {"rows of several satellites out of time order, and a blank line",
         header + "G07,2023-06-15T12:00Z,52,13,40,5\n\nG12,2023-06-15T03:15Z,52,13,90,30\n"
                  "G07,2023-06-15T18:45Z,52,13,210,10\n",
         {2023, 6, 15},
         "03:15 to 18:45 UT"},
        {"another date than the map's",
         header + "G07,2023-06-14T06:00Z,52,13,40,5\n",
         {2023, 6, 15},
         "06:00 to 06:00 UT on 2023-06-14"},
        {"across midnight",
         header + "G07,2023-06-15T22:00Z,52,13,40,5\nG07,2023-06-16T02:00Z,52,13,40,5\n",
         {2023, 6, 15},
         "2023-06-15 22:00 to 2023-06-16 02:00 UT"},
        {"a time zone taken away, and seconds",
         header + "G07,2023-06-15T08:00:30+02:00,52,13,40,5\nG07,2023-06-15T09:00Z,52,13,40,5\n",
         {2023, 6, 15},
         "06:00:30 to 09:00:00 UT"},
        {"a row without a time",
         header + "G07,,52,13,40,5\nG07,2023-06-15T07:00Z,52,13,40,5\n",
         {2023, 6, 15},
         "07:00 to 07:00 UT"},
        {"no time in any row", header + "G07,,52,13,40,5\n", {2023, 6, 15}, "no span"},
        {"no time column", "lat,lon,azimuth,elevation\n52,13,40,5\n", {2023, 6, 15}, "no span"},
    };
    for (const auto& c : cases) EXPECT_EQ(SpanOf(c.csv, c.shown), c.span) << c.name;
}

TEST(PierceTrack, ATimeThatIsNoTimeNamesItsLine) {
    std::istringstream in(
        "time,lat,lon,azimuth,elevation\n2023-06-15T06:00Z,52,13,40,5\n06:30,52,13,40,5\n");
    EXPECT_THAT([&] { ReadPiercePoints(in, "track.csv", {}); },
                testing::ThrowsMessage<Exception>(testing::StrEq(
                    "track.csv, line 3: time: '06:30' is not an ISO 8601 time "
                    "(YYYY-MM-DDTHH:MM[:SS][Z|+HH:MM], UTC when no zone is given)")));
}

}  // namespace
}  // namespace orvane::formats
