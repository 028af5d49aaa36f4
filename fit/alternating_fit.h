// Alternating least squares over the five tables from several reproducible random starts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "fit/factor_model.h"

namespace orvane::fit {

struct AlternatingOptions {
    int starts = 2;              // random starting points; the best fit (lowest objective) is kept
    int sweeps = 4000;            // sweeps over the five tables per start
    double relativeRidge = 1e-7; // rho = relativeRidge * fitted points
    uint64_t seed = 1;
    int threads = 1;
};

struct AlternatingResult {
    FactorModel model;
    int bestStart = 0;
    double squaredError = 0;  // on the fitted points
    double ridge = 0;         // rho used
    std::vector<double> startErrors;  // squared error reached by each start
};

// Progress lines for the user (from any thread; never affects the result).
using ProgressSink = std::function<void(const std::string&)>;

AlternatingResult FitAlternating(const NormalEquations& normal, const AlternatingOptions& options,
                                 const ProgressSink& progress);

// One start: random positive tables from `seed`, then `sweeps` sweeps.
FactorModel FitFromStart(const NormalEquations& normal, uint64_t seed, int sweeps, double ridge,
                         const std::function<void(int sweep, const FactorModel&)>& afterSweep);

}  // namespace orvane::fit
