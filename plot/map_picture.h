// A world (or regional) map of values on a latitude/longitude grid: an equirectangular picture
// coloured by a perceptually uniform scale, with a graticule, degree labels, a title and a
// labelled colour bar.
#pragma once

#include <QImage>
#include <QString>
#include <optional>
#include <vector>

#include "plot/colour_scale.h"

namespace orvane {

// Values at the nodes of a grid. Both axes are strictly monotonic (either direction); `values`
// holds one row per latitude, each row one value per longitude. NaN marks a node without value.
struct LatLonGrid {
    std::vector<double> latitudes;
    std::vector<double> longitudes;
    std::vector<double> values;

    double At(std::size_t row, std::size_t column) const {
        return values[row * longitudes.size() + column];
    }
};

struct MapPictureStyle {
    QString title;       // one line above the map
    QString valueLabel;  // along the colour bar, e.g. "TEC (TECU)"
    int width = 1200;    // pixels of the whole picture
    int height = 660;
    std::optional<double> minimum;  // the colour range; from the data when not given,
    std::optional<double> maximum;  // widened to round numbers
    double graticuleStep = 30.0;    // degrees between graticule lines
    bool smooth = true;             // bilinear between nodes; false: one flat cell per node
    ColourScale colours = ColourScale::kSequential;  // kDiverging for signed values
};

// Raises Exception for a grid whose sizes do not match or whose axes are not strictly
// monotonic, for fewer than two nodes along an axis, and for a picture too small to hold the
// map (below 320 x 200 pixels).
QImage DrawLatLonMap(const LatLonGrid& grid, const MapPictureStyle& style);

}  // namespace orvane
