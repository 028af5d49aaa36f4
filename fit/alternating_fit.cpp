#include "fit/alternating_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "fit/model_on_grid.h"
#include "fit/normal_equations.h"
#include "fit/table_update.h"
#include "platform/thread_pool.h"

namespace orvane::fit {

namespace {

// A uniform number in [0, 1) from the generator's bits alone, the same on every platform.
double Uniform(std::mt19937_64& generator) {
    return static_cast<double>(generator() >> 11) * 0x1.0p-53;
}

// Positive profiles around 1 with +-50 % spread; the first flux update sets the scale.
FactorModel RandomStart(uint64_t seed) {
    std::mt19937_64 generator(seed);
    FactorModel model;
    for (Table table : kTables) {
        Eigen::MatrixXd& values = model.Of(table);
        for (Eigen::Index c = 0; c < values.cols(); ++c)
            for (Eigen::Index r = 0; r < values.rows(); ++r)
                values(r, c) = 0.5 + Uniform(generator);
    }
    return model;
}

std::string RmsText(double squaredError, std::size_t count) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f",
                  std::sqrt(std::max(squaredError, 0.0) / static_cast<double>(count)));
    return text;
}

double Objective(const FactorModel& model, const NormalEquations& normal, double ridge) {
    return SquaredError(model, normal) + ridge * SquaredNorm(model);
}

// Alternating least squares moves along narrow curved valleys in many small, nearly parallel
// steps. After each sweep the whole step is tried stretched by a growing factor and kept when it
// lowers the objective; a failure shrinks the factor back.
constexpr int kPlainSweeps = 5;
constexpr double kFirstStretch = 1.5;
constexpr double kStretchGrowth = 1.2;
double Stretch(FactorModel& model, const Eigen::VectorXd& before, const NormalEquations& normal,
               double ridge, double step) {
    const Eigen::VectorXd after = PackTables(model);
    FactorModel stretched = UnpackTables(before + step * (after - before));
    if (Objective(stretched, normal, ridge) < Objective(model, normal, ridge)) {
        model = std::move(stretched);
        return step * kStretchGrowth;
    }
    return std::max(kFirstStretch, step / 2);
}

// The calculator clamps a negative sum at zero, so where the model is negative the error is
// TEC^2 whatever the sum. (y - y0)^2 + TEC^2 bounds (max(y, 0) - TEC)^2 from above and touches it
// at y0 < 0, so fitting the sum y0 there in place of the TEC (a majorise-minimise step) never
// raises the calculator's error. Refreshed every kClampEvery sweeps from kClampFirstSweep on.

// The floor's levels hold the constraint model >= c, through an augmented Lagrangian: the penalty
// max(0, c + s - y)^2, whose shift s (the multiplier over the weight) grows by step x (c - y) at
// every refresh where the model is below c and shrinks where it is above, so that the constraint
// ends up met without a weight so large that it would hold the model in place. The penalty is
// bounded from above by (y - max(y0, c + s))^2, which touches it at y0.
NormalEquations ClampAwareEquations(const FitProblem& problem, const std::vector<double>& values,
                                    const std::vector<double>& weights, double floorStep,
                                    std::vector<double>& floorShift) {
    std::vector<double> targets = values;
    const std::size_t levels = problem.grid.fluxes.size();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!problem.floorLevels.empty() && problem.floorLevels[i % levels]) {
            floorShift[i] =
                std::max(0.0, floorShift[i] + floorStep * (problem.floorTarget - values[i]));
            targets[i] = std::max(values[i], problem.floorTarget + floorShift[i]);
        } else if (!(targets[i] < 0)) {
            targets[i] += weights[i] * (problem.grid.tec[i] - targets[i]);
        }
    }
    return BuildNormalEquations(problem.grid, targets, problem.bases, problem.fittedTimes);
}

double ClampedError(const FitProblem& problem, const FactorModel& model) {
    return WeightedClampedSquaredError(ModelOnGrid(model, problem.grid, problem.bases),
                                       problem.grid, problem.fittedTimes, problem.weights,
                                       problem.bases.fluxWeight);
}

struct StartResult {
    FactorModel model;
    NormalEquations normal;
    std::vector<double> weights;
};

StartResult FitFromStart(const FitProblem& problem, const AlternatingOptions& options,
                         uint64_t seed, double ridge,
                         const std::function<void(int, const FactorModel&)>& afterSweep) {
    StartResult r{RandomStart(seed),
                  BuildNormalEquations(problem.grid, problem.bases, problem.fittedTimes),
                  problem.weights};
    double step = kFirstStretch;
    std::vector<double> floorShift(problem.floorLevels.empty() ? 0 : problem.grid.Size(), 0.0);
    for (int sweep = 1; sweep <= options.sweeps; ++sweep) {
        const Eigen::VectorXd before = PackTables(r.model);
        for (Table table : kTables) UpdateTable(r.model, r.normal, table, ridge);
        if (sweep > kPlainSweeps) step = Stretch(r.model, before, r.normal, ridge, step);
        if (sweep >= kClampFirstSweep && sweep % kClampEvery == 0) {
            const std::vector<double> values = ModelOnGrid(r.model, problem.grid, problem.bases);
            if (options.emphasis.strength > 0 && sweep >= options.emphasis.firstSweep)
                r.weights =
                    EmphasisedWeights(problem.weights, values, problem.grid.tec, options.emphasis);
            r.normal =
                ClampAwareEquations(problem, values, r.weights, options.floorStep, floorShift);
        }
        if (afterSweep) afterSweep(sweep, r.model);
    }
    return r;
}

}  // namespace

AlternatingResult FitAlternating(const FitProblem& problem, const AlternatingOptions& options,
                                 const ProgressSink& progress) {
    std::size_t count = 0;
    for (bool fitted : problem.fittedTimes) count += fitted;
    count *=
        problem.grid.latitudes.size() * problem.grid.longitudes.size() * problem.grid.fluxes.size();
    const double ridge = options.relativeRidge * static_cast<double>(count);
    const auto starts = static_cast<std::size_t>(std::max(options.starts, 1));
    std::vector<StartResult> results(starts);
    std::vector<double> objectives(starts), errors(starts);
    RunJobs(starts, static_cast<unsigned>(options.threads), [&](std::size_t start) {
        const uint64_t seed = options.seed * 1000003u + start;
        results[start] =
            FitFromStart(problem, options, seed, ridge, [&](int sweep, const FactorModel& model) {
                if (!progress || (sweep % 250 != 0 && sweep != options.sweeps)) return;
                progress("start " + std::to_string(start + 1) + "/" + std::to_string(starts) +
                         ", sweep " + std::to_string(sweep) + "/" + std::to_string(options.sweeps) +
                         ": fitted RMS " + RmsText(ClampedError(problem, model), count) + " TECU");
            });
        errors[start] = ClampedError(problem, results[start].model);
        objectives[start] = errors[start] + ridge * SquaredNorm(results[start].model);
    });
    AlternatingResult result;
    for (std::size_t start = 1; start < starts; ++start)
        if (objectives[start] < objectives[result.bestStart])
            result.bestStart = static_cast<int>(start);
    result.model = results[result.bestStart].model;
    result.normal = results[result.bestStart].normal;
    result.weights = results[result.bestStart].weights;
    result.squaredError = errors[result.bestStart];
    result.ridge = ridge;
    result.startErrors = errors;
    return result;
}

}  // namespace orvane::fit
