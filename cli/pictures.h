// The pictures of the map and curve commands as PNG file bytes. They are drawn with Qt by the
// picture module, loaded on the first call (cli/picture_module.h); a missing module raises
// Exception. A tool built without Qt (ORVANE_BUILD_GUI=OFF) raises UsageError for them instead.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::cli {

struct MapPoint {
    double latitude = 0, longitude = 0;
};

// The picture module takes these structs as they are: a change of their fields raises
// kPictureModuleVersion (cli/picture_module.h).
struct MapPicture {
    std::string title;
    std::vector<double> latitudes;   // rows
    std::vector<double> longitudes;  // columns
    std::vector<double> tec;         // row by row, TECU; not read by MapPngRows
    std::string coastlineFile;       // the land outlines' file, for messages; empty: no outlines
    std::string coastlineText;       // its text
    std::optional<double> tecMinimum, tecMaximum;  // the colour range; from the data when absent
    bool difference = false;  // signed values on the diverging scale, its middle at 0
    // Values the automatic colour range covers besides the map's own: the extremes of all maps
    // of a series, so that the series shares one scale.
    std::vector<double> rangeIncludes;
    std::vector<MapPoint> markers;  // e.g. the pierce points of a track
};

struct CurveSeries {
    std::string name;  // in the legend when there are several
    std::vector<double> y;
};

struct CurveTick {
    double x = 0;
    std::string label;
};

// The span of x that the model was fitted for; the picture shades the axis beyond it.
struct CurveRange {
    double low = 0, high = 0;
    std::string outsideName;  // the shade's name in the legend
};

struct CurvePicture {
    std::string title;
    std::string xLabel;
    std::string yLabel = "TEC (TECU)";
    std::vector<double> x;
    std::vector<CurveSeries> series;  // each as many values as x
    std::optional<double> xTickStep;
    std::vector<CurveTick> xTicks;  // named ticks in place of numbered ones (months of a year)
    std::optional<double> localTimeOffset;  // hours from UT: a local-time axis along the top
    std::optional<CurveRange> trustedX;
};

std::string MapPng(const MapPicture& picture);
std::string CurvePng(const CurvePicture& picture);

struct MapDrawing;

// The PNG of a map drawn from its rows as they come, the first latitude's first, for a map too
// fine to hold whole: the bytes MapPng gives of the whole map, which it draws so too. Exception
// as MapPng, also for a row whose length is not the number of longitudes, one row too many, or
// fewer rows than latitudes at Finish().
class MapPngRows {
public:
    explicit MapPngRows(const MapPicture& picture);  // its `tec` is not read
    ~MapPngRows();
    MapPngRows(const MapPngRows&) = delete;
    MapPngRows& operator=(const MapPngRows&) = delete;

    void AddRow(std::span<const double> values);
    std::string Finish();

private:
    MapDrawing* drawing_ = nullptr;  // the picture module's
};

}  // namespace orvane::cli
