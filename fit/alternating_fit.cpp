#include "fit/alternating_fit.h"

#include <cmath>
#include <cstdio>
#include <random>

#include "fit/parallel.h"
#include "fit/table_update.h"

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
            for (Eigen::Index r = 0; r < values.rows(); ++r) values(r, c) = 0.5 + Uniform(generator);
    }
    return model;
}

std::string RmsText(double squaredError, std::size_t count) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", std::sqrt(std::max(squaredError, 0.0) / static_cast<double>(count)));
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

}  // namespace

FactorModel FitFromStart(const NormalEquations& normal, uint64_t seed, int sweeps, double ridge,
                         const std::function<void(int, const FactorModel&)>& afterSweep) {
    FactorModel model = RandomStart(seed);
    double step = kFirstStretch;
    for (int sweep = 1; sweep <= sweeps; ++sweep) {
        const Eigen::VectorXd before = PackTables(model);
        for (Table table : kTables) UpdateTable(model, normal, table, ridge);
        if (sweep > kPlainSweeps) step = Stretch(model, before, normal, ridge, step);
        if (afterSweep) afterSweep(sweep, model);
    }
    return model;
}

AlternatingResult FitAlternating(const NormalEquations& normal, const AlternatingOptions& options,
                                 const ProgressSink& progress) {
    const double ridge = options.relativeRidge * static_cast<double>(normal.count);
    const auto starts = static_cast<std::size_t>(std::max(options.starts, 1));
    std::vector<FactorModel> models(starts);
    std::vector<double> objectives(starts), errors(starts);
    RunParallel(starts, options.threads, [&](std::size_t start) {
        const uint64_t seed = options.seed * 1000003u + start;
        models[start] = FitFromStart(normal, seed, options.sweeps, ridge,
                                     [&](int sweep, const FactorModel& model) {
                                         if (!progress || (sweep % 50 != 0 && sweep != options.sweeps)) return;
                                         progress("start " + std::to_string(start + 1) + "/" +
                                                  std::to_string(starts) + ", sweep " +
                                                  std::to_string(sweep) + ": fitted RMS " +
                                                  RmsText(SquaredError(model, normal), normal.count) +
                                                  " TECU");
                                     });
        errors[start] = SquaredError(models[start], normal);
        objectives[start] = errors[start] + ridge * SquaredNorm(models[start]);
    });
    AlternatingResult result;
    for (std::size_t start = 0; start < starts; ++start)
        if (start == 0 || objectives[start] < objectives[result.bestStart]) result.bestStart = static_cast<int>(start);
    result.model = models[result.bestStart];
    result.squaredError = errors[result.bestStart];
    result.ridge = ridge;
    result.startErrors = errors;
    return result;
}

}  // namespace orvane::fit
