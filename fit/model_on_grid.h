// The real-valued model at every reference grid point, in the fitter's own arithmetic: the
// term sum before the calculator's clamp at zero. Used inside the fit; the written file is
// judged through EvaluateTec instead.
#pragma once

#include <vector>

#include "fit/axis_bases.h"
#include "fit/factor_model.h"
#include "fit/reference_grid.h"

namespace orvane::fit {

// Values in the grid's storage order.
std::vector<double> ModelOnGrid(const FactorModel& model, const ReferenceGrid& grid,
                                const AxisBases& bases);

// Sum over the points of the fitted time slices of (max(model, 0) - TEC)^2: the error of the
// calculator, which clamps negative sums at zero.
double ClampedSquaredError(const std::vector<double>& model, const ReferenceGrid& grid,
                           const std::vector<bool>& fittedTimes);

// The same with a weight per point (in the grid's storage order) times the weight of its F10.7
// level.
double WeightedClampedSquaredError(const std::vector<double>& model, const ReferenceGrid& grid,
                                   const std::vector<bool>& fittedTimes,
                                   const std::vector<double>& weights,
                                   const Eigen::VectorXd& fluxWeight);

}  // namespace orvane::fit
