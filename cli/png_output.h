// The pictures of the map and curve commands as PNG file bytes. They are drawn with Qt; a tool
// built without Qt (ORVANE_BUILD_GUI=OFF) raises UsageError for them instead.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvane::cli {

struct MapPicture {
    std::string title;
    std::vector<double> latitudes;   // rows
    std::vector<double> longitudes;  // columns
    std::vector<double> tec;         // row by row, TECU
};

struct CurvePicture {
    std::string title;
    std::string xLabel;
    std::vector<double> x;
    std::vector<double> tec;  // TECU
    std::optional<double> xTickStep;
};

std::string MapPng(const MapPicture& picture);
std::string CurvePng(const CurvePicture& picture);

}  // namespace orvane::cli
