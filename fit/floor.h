// The floor: the model's TEC stays at or above a few tenths of a TECU everywhere it is used.
//
// Within one cell of the node grids (latitude, longitude, UT, season) every term is a product of
// profiles that are each linear in their own input's fraction, and linear in F10.7; so the term
// sum is multilinear in the fractions and F10.7, and its smallest value over a cell and an F10.7
// range lies at a corner: at the table nodes and at the ends of the F10.7 range. The fit pulls
// the model up where it is low at those ends, at every grid point (the grid holds every node),
// and the scan checks the written file at every corner and on a dense grid besides.
#pragma once

#include <string>
#include <vector>

#include "fit/reference_grid.h"
#include "model/coefficients.h"
#include "model/tec_model.h"

namespace orvane::fit {

// The F10.7 range over which the floor holds.
inline constexpr float kFloorLowestFlux = 60;
inline constexpr float kFloorHighestFlux = 300;

// The grid with the floor's F10.7 levels added. Their TEC is the straight line through the two
// nearest levels, and at least `target`; it is only a start, the fit replaces it.
// `floorLevels[f]` says whether level f is one of the added ones.
ReferenceGrid WithFloorLevels(const ReferenceGrid& grid, double target,
                              std::vector<bool>& floorLevels);

struct FloorScan {
    double minimum = 0;        // TECU, through LocateInputs and EvaluateTec
    ModelInputs where;         // the first inputs where it was found
    std::size_t points = 0;    // how many inputs were evaluated
    double cornerMinimum = 0;  // over the table nodes and the ends of the F10.7 range alone
};

// The smallest TEC of the file over latitude -90 to 90, longitude -180 to 180, UT 0 to 24 h,
// every day of the year and F10.7 60 to 300: every corner (see above) at F10.7 60 to 300 in
// steps of 20, and, when `dense`, a dense grid besides (latitude every 2.5 degrees and at +-90,
// longitude every 5 degrees, UT every half hour, every third day of the year and 29 February,
// F10.7 60 and 300).
FloorScan ScanFloor(const CoefficientSet& coefficients, bool dense, int threads);

// The smallest TEC over every UT, date and F10.7 from 60 to 300 at each place of a latitude x
// longitude grid. At a fixed place the term sum is multilinear in the UT and season fractions
// and linear in F10.7, so that smallest value is the smallest over the UT and season nodes and
// the two ends of the F10.7 range: exact, not sampled.
struct SmallestTecMap {
    std::vector<float> latitudes, longitudes;
    std::vector<double> values;  // one row per latitude, each one value per longitude
};
SmallestTecMap MapSmallestTec(const CoefficientSet& coefficients, std::vector<float> latitudes,
                              std::vector<float> longitudes, int threads);

}  // namespace orvane::fit
