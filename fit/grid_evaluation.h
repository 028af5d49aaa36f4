// TEC of a coefficient set at every reference grid point, through the calculator's own
// LocateInputs and EvaluateTec.
#pragma once

#include <vector>

#include "fit/reference_grid.h"
#include "model/coefficients.h"

namespace orvane::fit {

// Values in the grid's storage order (ReferenceGrid::Index).
std::vector<double> EvaluateOnGrid(const CoefficientSet& coefficients, const ReferenceGrid& grid,
                                   int threads);

}  // namespace orvane::fit
