// Alternating least squares over the five tables from several reproducible random starts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fit/axis_bases.h"
#include "fit/factor_model.h"
#include "fit/reference_grid.h"
#include "fit/relative_emphasis.h"

namespace orvane::fit {

// The targets of the points where the model's sum is negative (the calculator's clamp at zero)
// are refreshed every kClampEvery sweeps from sweep kClampFirstSweep on.
inline constexpr int kClampFirstSweep = 100;
inline constexpr int kClampEvery = 20;

struct AlternatingOptions {
    int starts = 2;               // random starting points; the lowest objective is kept
    int sweeps = 4000;            // sweeps over the five tables per start
    double relativeRidge = 1e-7;  // rho = relativeRidge * fitted points
    uint64_t seed = 1;
    int threads = 1;
    RelativeEmphasis emphasis;  // re-weighting towards small relative errors
    // Step of the floor's multiplier update, in units of what the model lacks at a refresh. A
    // point's value moves by only a small share of a change of its target, so a step of 1
    // closes the gap slowly; a larger one closes it in fewer refreshes.
    double floorStep = 4;
};

// The grid, its axis weights and which (date, UT) slices are fitted.
struct FitProblem {
    const ReferenceGrid& grid;
    const AxisBases& bases;
    const std::vector<bool>& fittedTimes;
    // Weight of each point's squared error, at most 1 (grid storage order), on top of the weight
    // of its F10.7 level (bases.fluxWeight).
    const std::vector<double>& weights;
    // F10.7 levels that carry no reference but the floor (their weight is that of the bases'
    // fluxWeight): there the fit holds the model at floorTarget or above.
    std::vector<bool> floorLevels;
    double floorTarget = 0;
};

struct AlternatingResult {
    FactorModel model;
    // The least-squares problem the last sweeps solved: the grid's TEC with, where the model's
    // sum is negative, that sum in its place (the calculator clamps it at zero).
    NormalEquations normal;
    int bestStart = 0;
    double squaredError = 0;          // of the clamped model on the fitted points
    double ridge = 0;                 // rho used
    std::vector<double> startErrors;  // squared error reached by each start
    std::vector<double> weights;  // the point weights of `normal` (the problem's, or emphasised)
};

// Progress lines for the user (from any thread; never affects the result).
using ProgressSink = std::function<void(const std::string&)>;

AlternatingResult FitAlternating(const FitProblem& problem, const AlternatingOptions& options,
                                 const ProgressSink& progress);

}  // namespace orvane::fit
