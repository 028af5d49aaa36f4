// A map drawn from its rows as they come is the picture of the whole grid, pixel for pixel: on
// grids finer and coarser than the pixels, either axis' direction, uneven spacing, values
// missing, every kind of colour range, and a picture larger and smaller than the default.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "plot/map_picture.h"
#include "plot/painting_application.h"

namespace orvane {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

class MapRows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsurePaintingApplication(); }
    // Runs once, after the last test of the suite, as the painting application is set up once
    // before the first.
    static void TearDownTestSuite() { EndPaintingThreads(); }
};

// Evenly spaced nodes with both ends included: Axis(90, -90, 721) steps by -0.25. The count must
// be at least 2, since for a single node the division is 0 / 0 and gives NaN.
std::vector<double> Axis(double first, double last, std::size_t count) {
    std::vector<double> axis;
    for (std::size_t i = 0; i < count; ++i)
        axis.push_back(first +
                       (last - first) * static_cast<double>(i) / static_cast<double>(count - 1));
    return axis;
}

// Nodes at random gaps between the ends, so that pixels fall between near and far neighbours.
std::vector<double> UnevenAxis(double first, double last, std::size_t count, unsigned seed) {
    // A fixed seed repeats the same nodes on each run with the same standard library, so a failing
    // case can be reproduced.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> gap(0.1, 3.0);
    std::vector<double> gaps(count - 1);
    double total = 0;
    // The assignment is done first: the gap is stored in g and then added to the total.
    for (double& g : gaps) total += g = gap(random);
    std::vector<double> axis{first};
    double sum = 0;
    // Places the count - 2 inner nodes at the running share of the total. Each gap is at least
    // 0.1, so the nodes keep moving from first towards last. The end is appended as given rather
    // than computed, which keeps it free of rounding.
    for (std::size_t i = 0; i + 2 < count; ++i)
        axis.push_back(first + (last - first) * ((sum += gaps[i]) / total));
    axis.push_back(last);
    return axis;
}

// Random values, so that the extremes lie at nodes no pixel reads.
LatLonGrid RandomGrid(std::vector<double> latitudes, std::vector<double> longitudes, double low,
                      double high, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(low, high);
    LatLonGrid grid{std::move(latitudes), std::move(longitudes), {}};
    // The sizes are read from the grid because the parameters have been moved from. Values are
    // stored latitude by latitude, the order in which DrawnRowByRow cuts them up.
    for (std::size_t i = 0; i < grid.latitudes.size() * grid.longitudes.size(); ++i)
        grid.values.push_back(value(random));
    return grid;
}

QImage DrawnRowByRow(const LatLonGrid& grid, const MapPictureStyle& style) {
    LatLonMapRows rows(grid.latitudes, grid.longitudes, style);
    const std::size_t columns = grid.longitudes.size();
    // Rows go in by the order of the latitudes, each a view into the grid's values: with 361
    // columns, row 2 starts at value 722. Draw comes after the last row, as it refuses a map that
    // is short of rows.
    for (std::size_t row = 0; row < grid.latitudes.size(); ++row)
        rows.AddRow(std::span(grid.values).subspan(row * columns, columns));
    return rows.Draw();
}

// The grid is a function so that it is built only when its case runs. The largest hold 1801 x 3601
// values, about 52 MB of doubles, and only one case's grid exists at a time.
struct RowsCase {
    const char* name;
    std::function<LatLonGrid()> grid;
    std::function<void(MapPictureStyle&)> style;
};

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

TEST_F(MapRows, DrawTheWholeGridsPicture) {
    const RowsCase cases[] = {
        {"0.25 degrees, finer than the pixels",
         [] { return RandomGrid(Axis(90, -90, 721), Axis(-180, 180, 1441), 0, 80, 1); },
         {}},
        {"1 degree",
         [] { return RandomGrid(Axis(90, -90, 181), Axis(-180, 180, 361), 0, 80, 2); },
         {}},
        {"two nodes each way",
         [] {
             return RandomGrid({90, -90}, {-180, 180}, 0, 80, 3);
         },
         {}},
        {"ascending latitudes, descending longitudes",
         [] { return RandomGrid(Axis(-90, 90, 900), Axis(180, -180, 1700), -5, 60, 4); },
         {}},
        {"uneven nodes of a region",
         [] {
             return RandomGrid(UnevenAxis(60, 20, 500, 5), UnevenAxis(-30, 45, 900, 6), 3, 9, 7);
         },
         {}},
        {"a peak at a node that no pixel reads",  // the fourth row and column of a 0.1-degree grid
         [] {
             LatLonGrid grid = RandomGrid(Axis(90, -90, 1801), Axis(-180, 180, 3601), 0, 1, 16);
             // Row 3, column 3 counted from zero, at 89.7 degrees north and 179.7 west. All other
             // values are at most 1, so the peak alone sets the top of the automatic colour range;
             // taking the range only from nodes that are sampled for pixels would change the
             // colours of the whole map.
             grid.values[3 * 3601 + 3] = 1000;
             return grid;
         },
         {}},
        {"values missing",
         [] {
             LatLonGrid grid = RandomGrid(Axis(90, -90, 400), Axis(-180, 180, 800), 0, 80, 8);
             // 800 columns are two more than a multiple of 7, so the gaps shift from row to row
             // (columns 0, 7, 14 in the first, 5, 12, 19 in the second) instead of emptying whole
             // columns.
             for (std::size_t i = 0; i < grid.values.size(); i += 7) grid.values[i] = kNan;
             return grid;
         },
         {}},
        {"no value at all",
         [] {
             LatLonGrid grid = RandomGrid(Axis(90, -90, 50), Axis(-180, 180, 90), 0, 1, 9);
             // Leaves no smallest or largest value from which to form a colour range.
             for (double& v : grid.values) v = kNan;
             return grid;
         },
         {}},
        {"a difference centred on zero, zeros of both signs",
         [] {
             LatLonGrid grid = RandomGrid(Axis(90, -90, 300), Axis(-180, 180, 600), 0, 0, 10);
             // 0.0 and -0.0 compare equal, so either may end up as the extreme, depending on the
             // order of comparison; the picture must not show which.
             for (std::size_t i = 0; i < grid.values.size(); i += 2) grid.values[i] = -0.0;
             return grid;
         },
         [](MapPictureStyle& style) {
             style.colours = ColourScale::kDiverging;
             style.centredOnZero = true;
         }},
        {"a fixed range",
         [] { return RandomGrid(Axis(90, -90, 1000), Axis(-180, 180, 2000), -20, 120, 11); },
         [](MapPictureStyle& style) {
             // The values run from -20 to 120, so many lie beyond either end of the fixed range.
             style.minimum = 5.0;
             style.maximum = 40.0;
         }},
        {"one bound and a series' extremes",
         [] { return RandomGrid(Axis(90, -90, 800), Axis(-180, 180, 1600), 10, 50, 12); },
         [](MapPictureStyle& style) {
             style.minimum = 0.0;
             // -3 lies below the fixed minimum, 75.5 above the highest value of about 50, and NaN
             // is no extreme at all; both ways of drawing must treat them alike.
             style.rangeIncludes = {-3.0, 75.5, kNan};
         }},
        {"nodes drawn flat",
         [] { return RandomGrid(Axis(90, -90, 700), Axis(-180, 180, 1400), 0, 80, 13); },
         [](MapPictureStyle& style) { style.smooth = false; }},
        {"a large picture",
         [] { return RandomGrid(Axis(90, -90, 1801), Axis(-180, 180, 3601), 0, 80, 14); },
         [](MapPictureStyle& style) {
             style.width = 2400;
             style.height = 1320;
         }},
        {"the smallest picture",
         [] { return RandomGrid(Axis(90, -90, 600), Axis(-180, 180, 1200), 0, 80, 15); },
         [](MapPictureStyle& style) {
             style.width = 320;
             style.height = 200;
         }},
    };
    for (const RowsCase& c : cases) {
        MapPictureStyle style;
        style.title = c.name;
        style.valueLabel = "TEC (TECU)";
        // Most cases leave the style function empty, and calling an empty std::function would
        // throw.
        if (c.style) c.style(style);
        const LatLonGrid grid = c.grid();
        // Compares the finished images, so titles, axes and colour bar have to agree as well as
        // the map itself.
        EXPECT_TRUE(DrawnRowByRow(grid, style) == DrawLatLonMap(grid, style)) << c.name;
    }
}

TEST_F(MapRows, RefuseWhatTheWholeGridIsRefused) {
    const auto rows = [] {
        // Builds a fresh map of 19 rows by 37 columns on each call, so no check inherits rows from
        // the one before.
        return LatLonMapRows(Axis(90, -90, 19), Axis(-180, 180, 37), MapPictureStyle{});
    };
    const std::string mismatch = "the map's values do not match its latitudes and longitudes";
    const std::vector<double> row(37, 1.0), shortRow(36, 1.0);
    EXPECT_THAT([&] { rows().AddRow(shortRow); }, ThrowsMessage<Exception>(HasSubstr(mismatch)));
    EXPECT_THAT(
        [&] {
            LatLonMapRows map = rows();
            // One row short of 19. The rows themselves are valid, so the gap can be noticed only
            // at Draw.
            for (int i = 0; i < 18; ++i) map.AddRow(row);
            map.Draw();
        },
        ThrowsMessage<Exception>(HasSubstr(mismatch)));
    EXPECT_THAT(
        [&] {
            LatLonMapRows map = rows();
            // One row too many, and Draw is never called: the refusal has to come from AddRow.
            for (int i = 0; i < 20; ++i) map.AddRow(row);
        },
        ThrowsMessage<Exception>(HasSubstr(mismatch)));
    EXPECT_THAT(
        [] {
            // No row is added, so the constructor itself must refuse the single latitude. The
            // picture that is too small, below, is likewise refused before any row.
            LatLonMapRows({90}, {-180, 180}, {});
        },
        ThrowsMessage<Exception>(HasSubstr("at least two latitudes")));
    MapPictureStyle tiny;
    tiny.width = 100;
    EXPECT_THAT(
        [&] {
            LatLonMapRows({90, -90}, {-180, 180}, tiny);
        },
        ThrowsMessage<Exception>(HasSubstr("320 x 200")));
}

}  // namespace
}  // namespace orvane
