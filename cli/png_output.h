// The pictures of the map and curve commands as PNG file bytes. They are drawn with Qt by the
// picture module, loaded on the first call (cli/picture_module.h); a missing module raises
// Exception. A tool built without Qt (ORVANE_BUILD_GUI=OFF) raises UsageError for them instead.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvane::cli {

// The picture module takes these structs as they are: a change of their fields raises
// kPictureModuleVersion (cli/picture_module.h).
struct MapPicture {
    std::string title;
    std::vector<double> latitudes;   // rows
    std::vector<double> longitudes;  // columns
    std::vector<double> tec;         // row by row, TECU
};

struct CurveSeries {
    std::string name;  // in the legend when there are several
    std::vector<double> y;
};

struct CurvePicture {
    std::string title;
    std::string xLabel;
    std::string yLabel = "TEC (TECU)";
    std::vector<double> x;
    std::vector<CurveSeries> series;  // each as many values as x
    std::optional<double> xTickStep;
};

std::string MapPng(const MapPicture& picture);
std::string CurvePng(const CurvePicture& picture);

}  // namespace orvane::cli
