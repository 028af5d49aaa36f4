// Vertical TEC over a latitude x longitude grid for the C functions: the grid evaluator where it
// pays off and every point succeeds, else the points one by one; the same bits either way.
#pragma once

#include <cstddef>
#include <optional>

#include "capi/strided.h"
#include "model/coefficients.h"

namespace orvane::capi {

// Every latitude by every longitude at each UT, for one month, day and F10.7, as the caller gave
// them (doubles, rounded when evaluated). Point i is (t * rows + r) * columns + c: maps one after
// the other, each row by row.
struct GridPoints {
    Strided<const double> lat;
    std::size_t rows;
    Strided<const double> lon;
    std::size_t columns;
    Strided<const double> ut;
    std::size_t times;
    int month, day;
    double f107;

    std::size_t Count() const { return times * rows * columns; }
};

// Whether the grid evaluator is worth its set-up: at least one of its whole tiles. Smaller grids
// would spend most of its work on the padding of the tiles.
bool GridEvaluatorPaysOff(std::size_t rows, std::size_t columns);

// The grid that `count` points form when they run row by row over one map at a shared time,
// month, day and F10.7 (each the same bits at every point): the latitude the same along each row,
// the longitudes of every row those of the first. Nothing when they do not, or when the grid
// evaluator would not pay off.
std::optional<GridPoints> GridOfPoints(std::size_t count, Strided<const double> lat,
                                       Strided<const double> lon, Strided<const double> ut,
                                       Strided<const int> month, Strided<const int> day,
                                       Strided<const double> f107);

// Writes the TEC of every point of the grid to tec[i] (and ORVANE_OK to status[i] when
// status.base is not null) through the grid evaluator on up to `threads` threads, and returns
// true; returns false when the evaluator does not pay off or any point fails. Each map is written
// only once it is whole, so a grid of one time is untouched when this returns false; with several
// times, earlier maps may have been written, and the caller computes every point afresh.
bool ComputeByGridEvaluator(const CoefficientSet& coefficients, const GridPoints& grid,
                            Strided<double> tec, Strided<int> status, unsigned threads);

// The value of orvane_vtec at point i of the grid; raises the point's fault.
double VerticalTecAtGridPoint(const CoefficientSet& coefficients, const GridPoints& grid,
                              std::size_t i);

}  // namespace orvane::capi
