// The pierce points of a receiver's track, for `orvane map --pierce-points FILE`: CSV rows with
// the columns lat, lon, azimuth and elevation (and optionally height, in metres, and time, ISO
// 8601), in any order among others, as `orvane batch` reads a track.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "formats/iso_time.h"
#include "model/line_of_sight.h"

namespace orvane::formats {

struct PierceTrack {
    std::vector<PiercePoint> points;
    // The earliest and latest time of the rows, when the track has a time column.
    std::optional<UtcTime> first, last;
};

// The pierce point of every row on `shell`. Raises Exception naming `name` and the line for a
// missing column or one named twice, a field that is no number or (in the time column) no ISO 8601
// time, a quote left open, a line of sight the shell model refuses (such as an elevation below 0),
// and for input without rows.
PierceTrack ReadPiercePoints(std::istream& in, const std::string& name, const ShellModel& shell);

// The most text a track file may hold: a day of one-second samples of a dozen satellites in view
// takes about 50 MiB. A larger file (a few hundred kilobytes of gzip-compressed blank lines can
// be one) is refused when the reading reaches the limit.
inline constexpr std::size_t kMaxTrackFileBytes = std::size_t{256} << 20;

// ReadPiercePoints of the file `path`, plain or gzip-compressed, named "track file 'PATH'" in
// the messages of opening and reading it and of going beyond kMaxTrackFileBytes.
PierceTrack ReadPiercePointFile(const std::string& path, const ShellModel& shell);

// "06:00 to 21:30 UT on 2023-06-15" ("06:00 to 21:30 UT" when that is `shownDate`, the date a
// title already names), or with both dates when the track crosses midnight ("2023-06-15 22:00
// to 2023-06-16 02:00 UT"); seconds when a time has them.
std::string TrackSpanText(const UtcTime& first, const UtcTime& last, const CalendarDate& shownDate);

}  // namespace orvane::formats
