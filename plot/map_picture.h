// A world (or regional) map of values on a latitude/longitude grid: an equirectangular picture
// coloured by a perceptually uniform scale, with land outlines, a graticule, degree labels, a
// title, a labelled colour bar and, optionally, marked points.
#pragma once

#include <QImage>
#include <QString>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "plot/coastlines.h"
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
    QString title;       // above the map, made smaller or wrapped when too wide
    QString valueLabel;  // along the colour bar, e.g. "TEC (TECU)"
    int width = 1200;    // pixels of the whole picture
    int height = 660;
    std::optional<double> minimum;  // the colour range; from the data when not given,
    std::optional<double> maximum;  // widened to round numbers
    double graticuleStep = 30.0;    // degrees between graticule lines
    bool smooth = true;             // bilinear between nodes; false: one flat cell per node
    ColourScale colours = ColourScale::kSequential;  // kDiverging for signed values
    std::vector<double> rangeIncludes;  // covered by the automatic range besides the values
    // The automatic range symmetric about 0, so that the diverging scale's middle is 0.
    bool centredOnZero = false;
    std::vector<GeoPolyline> coastlines;  // drawn as thin dark lines with a light edge
    std::vector<GeoPoint> markers;        // drawn as small white dots, e.g. pierce points
};

// Values outside a fixed colour range take the colour of the nearer end. Raises Exception for a
// grid whose sizes do not match or whose axes are not strictly monotonic, for fewer than two
// nodes along an axis, for a picture too small to hold the map (below 320 x 200 pixels) and for a
// fixed range whose minimum is not below its maximum.
QImage DrawLatLonMap(const LatLonGrid& grid, const MapPictureStyle& style);

// The smallest and largest finite value of a map, in the order its values come.
struct MapExtremes {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();

    void Include(double value);
};

// The picture of DrawLatLonMap drawn from the grid's rows as they come, the first latitude's
// first, pixel for pixel the same, for grids too fine to hold whole: a row keeps only the
// values the picture's pixels read (two nodes around each pixel, along each axis), and gives
// the rest to the colour range's extremes.
class LatLonMapRows {
public:
    // Raises Exception as DrawLatLonMap does for the axes and the style.
    LatLonMapRows(std::vector<double> latitudes, std::vector<double> longitudes,
                  MapPictureStyle style);

    // The next row, one value per longitude; Exception for a row of another length or one more
    // than there are latitudes.
    void AddRow(std::span<const double> values);

    // The picture once every row has come (Exception before).
    QImage Draw() const;

private:
    MapPictureStyle style_;
    std::size_t rowCount_ = 0;
    std::size_t columnCount_ = 0;
    std::vector<bool> keptRows_;
    std::vector<std::size_t> keptColumns_;  // the indices of the kept longitudes
    LatLonGrid kept_;                       // the kept nodes and their values
    MapExtremes extremes_;
    std::size_t rowsAdded_ = 0;
};

}  // namespace orvane
