#include "fit/fit_run.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include "fit/axis_bases.h"
#include "fit/fit_report.h"
#include "fit/grid_evaluation.h"
#include "fit/holdout.h"
#include "fit/model_on_grid.h"
#include "fit/normal_equations.h"
#include "fit/quantisation.h"
#include "fit/run_files.h"
#include "fit/solar_cycle_weights.h"
#include "platform/atomic_output.h"
#include "platform/exceptions.h"

namespace orvane::fit {

namespace {

double Rms(double squaredError, std::size_t count) {
    return count == 0 ? 0 : std::sqrt(std::max(squaredError, 0.0) / static_cast<double>(count));
}

std::vector<std::size_t> PointsWhere(const ReferenceGrid& grid,
                                     const std::vector<bool>& fittedTimes, bool fitted) {
    std::vector<std::size_t> points;
    for (std::size_t i = 0; i < grid.Size(); ++i) {
        const std::size_t time = (i / grid.fluxes.size()) % grid.TimeCount();
        if (fittedTimes[time] == fitted) points.push_back(i);
    }
    return points;
}

std::array<int, kTableCount> LargestIntegers(const FactorModel& model,
                                             const std::array<double, kTableCount>& scales) {
    std::array<int, kTableCount> largest{};
    for (std::size_t t = 0; t < kTableCount; ++t)
        largest[t] =
            static_cast<int>(std::lround(model.Of(kTables[t]).cwiseAbs().maxCoeff() * scales[t]));
    return largest;
}

// The share of the days each level stands for, or equal shares without a daily flux file.
std::vector<double> LevelSharesOf(const ReferenceGrid& grid, const std::string& dailyFlux) {
    if (dailyFlux.empty())
        return std::vector<double>(grid.fluxes.size(),
                                   1.0 / static_cast<double>(grid.fluxes.size()));
    return LevelShares(grid.fluxes, ReadDailyMeanFlux(dailyFlux));
}

std::string Figure(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

}  // namespace

FitRunResult RunFit(const FitRunOptions& options, const ProgressSink& progress) {
    const auto began = std::chrono::steady_clock::now();
    const auto say = [&](const std::string& line) {
        if (progress) progress(line);
    };
    if (!(options.weightPower >= 0 && options.weightScale > 0)) {
        throw Exception("The weight (s / (s + TEC))^p needs p >= 0 and s > 0");
    }
    const RelativeEmphasis& emphasis = options.fit.emphasis;
    if (!(emphasis.strength >= 0 && emphasis.width > 0 && emphasis.floorTec > 0)) {
        throw Exception(
            "The re-weighting towards small relative errors needs lambda >= 0, tau > 0 and c > 0");
    }
    if (!(options.floor >= 0 && options.floorMargin >= 0 && options.floorWeight > 0 &&
          options.fit.floorStep > 0)) {
        throw Exception("The floor needs a floor >= 0, a margin >= 0, a weight > 0 and a step > 0");
    }
    // Both files are made (as temporary files) before any work, so that a place that cannot be
    // written fails at once, and neither appears under its name unless both could be written.
    CheckDistinctRunFiles(options.reference, options.output, options.report);
    AtomicOutputFile output(options.output);
    std::optional<AtomicOutputFile> report;
    if (!options.report.empty()) report.emplace(options.report);
    FitRunResult result;
    say("reading " + options.reference);
    result.grid = ReadReferenceGrid(options.reference, options.column);
    const ReferenceGrid& grid = result.grid;
    result.levelShares = LevelSharesOf(grid, options.dailyFlux);
    result.levelWeights = result.levelShares;
    for (double& w : result.levelWeights) w *= static_cast<double>(grid.fluxes.size());
    AxisBases bases = BuildAxisBases(grid);
    for (std::size_t f = 0; f < grid.fluxes.size(); ++f)
        bases.fluxWeight(static_cast<Eigen::Index>(f)) = result.levelWeights[f];
    result.pointWeights.resize(grid.Size());
    for (std::size_t i = 0; i < grid.Size(); ++i)
        result.pointWeights[i] = result.levelWeights[i % grid.fluxes.size()];
    result.fittedTimes = FittedTimes(grid, options.holdoutEvery);
    std::vector<bool> heldOutTimes(result.fittedTimes.size());
    for (std::size_t t = 0; t < heldOutTimes.size(); ++t) heldOutTimes[t] = !result.fittedTimes[t];
    const auto fittedPoints = PointsWhere(grid, result.fittedTimes, true);
    const auto heldOutPoints = PointsWhere(grid, result.fittedTimes, false);
    result.fittedPoints = fittedPoints.size();
    result.heldOutPoints = heldOutPoints.size();
    if (fittedPoints.empty())
        throw Exception("Reference file '" + options.reference + "': every time slice is held out");
    say(std::to_string(grid.Size()) + " grid points: " + std::to_string(result.fittedPoints) +
        " fitted, " + std::to_string(result.heldOutPoints) + " held out");

    // The fit's own grid: the reference, and the floor's F10.7 levels when there is a floor.
    std::vector<bool> floorLevels(grid.fluxes.size(), false);
    const double floorTarget = options.floor + options.floorMargin;
    const ReferenceGrid fitGrid =
        options.floor > 0 ? WithFloorLevels(grid, floorTarget, floorLevels) : grid;
    AxisBases fitBases = BuildAxisBases(fitGrid);
    for (std::size_t f = 0, data = 0; f < fitGrid.fluxes.size(); ++f)
        fitBases.fluxWeight(static_cast<Eigen::Index>(f)) =
            floorLevels[f] ? options.floorWeight : result.levelWeights[data++];
    std::vector<double> weights(fitGrid.Size());
    for (std::size_t i = 0; i < fitGrid.Size(); ++i)
        weights[i] = floorLevels[i % fitGrid.fluxes.size()]
                         ? 0.0
                         : std::pow(options.weightScale / (options.weightScale + fitGrid.tec[i]),
                                    options.weightPower);
    const FitProblem problem{fitGrid, fitBases,    result.fittedTimes,
                             weights, floorLevels, floorTarget};
    const AlternatingResult fit = FitAlternating(problem, options.fit, progress);
    // A floor step too large for its weight makes the multipliers overshoot and grow without
    // bound; nothing of such a fit is worth writing.
    if (!(std::isfinite(fit.squaredError) && PackTables(fit.model).allFinite()))
        throw Exception(
            "The fit diverged (its tables are no longer finite numbers); a smaller --floor-step "
            "or a larger --floor-weight keeps the floor's multipliers stable");
    for (double error : fit.startErrors) result.startRms.push_back(Rms(error, result.fittedPoints));
    result.bestStart = fit.bestStart;
    result.ridge = fit.ridge;
    const auto clampedError = [&](const FactorModel& model, const std::vector<bool>& times) {
        return ClampedSquaredError(ModelOnGrid(model, grid, bases), grid, times);
    };
    // The fit's objective: the weighted error and the floor's penalty.
    const auto weightedError = [&](const FactorModel& model) {
        const std::vector<double> values = ModelOnGrid(model, fitGrid, fitBases);
        double penalty = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::size_t f = i % fitGrid.fluxes.size();
            if (!floorLevels[f] ||
                !result.fittedTimes[(i / fitGrid.fluxes.size()) % fitGrid.TimeCount()])
                continue;
            const double below = std::max(0.0, floorTarget - values[i]);
            penalty += options.floorWeight * below * below;
        }
        return WeightedClampedSquaredError(values, fitGrid, result.fittedTimes, fit.weights,
                                           fitBases.fluxWeight) +
               penalty;
    };
    result.realFittedRms = Rms(clampedError(fit.model, result.fittedTimes), result.fittedPoints);
    result.realHeldOutRms = Rms(clampedError(fit.model, heldOutTimes), result.heldOutPoints);
    say("real-valued tables: fitted RMS " + Figure(result.realFittedRms) + " TECU, held out " +
        Figure(result.realHeldOutRms) + " TECU");

    QuantisedTables quantised =
        Quantise(fit.model, fit.normal, fit.ridge, options.recoveryRounds, weightedError);
    result.scales = quantised.scales;
    result.largestInteger = LargestIntegers(quantised.model, quantised.scales);
    result.roundedFittedRms =
        Rms(clampedError(quantised.rounded, result.fittedTimes), result.fittedPoints);
    result.recoveredFittedRms =
        Rms(clampedError(quantised.model, result.fittedTimes), result.fittedPoints);
    say("int16 tables: fitted RMS " + Figure(result.roundedFittedRms) + " TECU after rounding, " +
        Figure(result.recoveredFittedRms) + " TECU after recovery");

    // The figures come from the file's own bytes, decoded as the calculator reads them.
    const CoefficientBytes bytes = EncodeCoefficients(quantised.coefficients);
    say("evaluating the coefficient file with the calculator's model");
    result.modelTec = EvaluateOnGrid(DecodeCoefficients(bytes), grid, options.fit.threads);
    std::vector<std::size_t> allPoints(grid.Size());
    for (std::size_t i = 0; i < allPoints.size(); ++i) allPoints[i] = i;
    result.fitted = SummariseErrors(result.modelTec, grid.tec, fittedPoints);
    result.heldOut = SummariseErrors(result.modelTec, grid.tec, heldOutPoints);
    result.all = SummariseErrors(result.modelTec, grid.tec, allPoints);
    result.weightedFitted =
        SummariseErrors(result.modelTec, grid.tec, fittedPoints, result.pointWeights);
    result.weightedHeldOut =
        SummariseErrors(result.modelTec, grid.tec, heldOutPoints, result.pointWeights);
    result.weightedAll = SummariseErrors(result.modelTec, grid.tec, allPoints, result.pointWeights);
    say("scanning the file for its smallest TEC");
    result.floorScan =
        ScanFloor(DecodeCoefficients(bytes), options.denseFloorScan, options.fit.threads);
    say("smallest TEC " + Figure(result.floorScan.minimum) + " TECU over " +
        std::to_string(result.floorScan.points) + " inputs");
    if (options.floor > 0 && !(result.floorScan.minimum >= options.floor)) {
        const ModelInputs& at = result.floorScan.where;
        throw Exception("The fit falls to " + Figure(result.floorScan.minimum) +
                        " TECU, below the floor of " + Figure(options.floor) +
                        " TECU (first at latitude " + Figure(at.latitude) + ", longitude " +
                        Figure(at.longitude) + ", UT " + Figure(at.ut) + " h, month " +
                        std::to_string(at.month) + ", day " + std::to_string(at.day) + ", F10.7 " +
                        Figure(at.f107) + "); a larger --floor-weight or --floor-margin holds it");
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    say("file: fitted RMS " + Figure(result.fitted.rms) + " TECU, held out " +
        Figure(result.heldOut.rms) + " TECU, bias " + Figure(result.all.bias) +
        " TECU; weighted by the "
        "solar cycle: held-out RMS " +
        Figure(result.weightedHeldOut.rms) + " TECU, bias " + Figure(result.weightedHeldOut.bias) +
        " TECU, median relative error " + Figure(result.weightedHeldOut.relative50) + " %");
    output.Stream().write(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<std::streamsize>(bytes.size()));
    output.Stream().flush();
    if (report) {
        report->Stream() << FitReportText(result, options);
        report->Stream().flush();
    }
    // A write that failed raises from Commit() before its rename, so the failed file is
    // committed first and nothing is renamed; what is left is the renames themselves.
    if (report && !report->Stream()) report->Commit();
    output.Commit();
    say("wrote " + options.output);
    if (report) {
        report->Commit();
        say("wrote " + options.report);
    }
    return result;
}

}  // namespace orvane::fit
