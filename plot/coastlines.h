// Land outlines for the maps: polylines of longitude/latitude points parsed from the text of the
// shipped coastline file (data/coastlines-110m.txt, Natural Earth's 1:110m land converted once by
// scripts/convert-coastlines.py), which the tool reads and hands to the picture.
//
// The file is text: lines starting with '#' are comments, a line '>' starts a polyline, and every
// other line is one point, longitude and latitude in degrees separated by blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct GeoPoint {
    double longitude = 0;
    double latitude = 0;
};

using GeoPolyline = std::vector<GeoPoint>;

// `name` is the file's, for messages. Raises Exception naming the file and line for a point before
// the first '>', a line that is not two numbers, a longitude outside -180..180 or a latitude
// outside -90..90, a polyline of fewer than two points, and a file without any polyline.
std::vector<GeoPolyline> ParseCoastlines(std::string_view text, const std::string& name);

}  // namespace orvane
