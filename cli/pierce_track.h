// The pierce points of a receiver's track, for `orvane map --pierce-points FILE`: CSV rows with
// the columns lat, lon, azimuth and elevation (and optionally height, in metres), in any order
// among others, as `orvane batch` reads a track.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "cli/png_output.h"
#include "model/line_of_sight.h"

namespace orvane::cli {

// The pierce point of every row on `shell`. Raises Exception naming `name` and the line for a
// missing column, a field that is no number, a line of sight the shell model refuses (such as an
// elevation below 0), and for input without rows.
std::vector<MapPoint> ReadPiercePoints(std::istream& in, const std::string& name,
                                       const ShellModel& shell);

}  // namespace orvane::cli
