// The whole fit: read the reference grid, fit the tables, quantise them, write the coefficient
// file and (optionally) the report, and measure the written file through the calculator's model.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "fit/alternating_fit.h"
#include "fit/error_statistics.h"
#include "fit/floor.h"
#include "fit/reference_grid.h"

namespace orvane::fit {

struct FitRunOptions {
    std::string reference;
    std::string column = "tec_20200km";  // the reference's TEC column
    std::string dailyFlux;  // daily F10.7 file whose 81-day means weight the levels; empty: alike
    std::string output;
    std::string report;      // empty: no report
    std::string command;     // the command line, quoted in the report
    AlternatingOptions fit;  // its `threads` is the thread count of every step
    int holdoutEvery = 10;   // every n-th (date, UT) slice is held out for validation; 0: none
    int recoveryRounds = 3;
    // Weight (s / (s + TEC))^p of each point's squared error; p = 0 weighs all alike.
    double weightScale = 20;
    double weightPower = 0;
    // Floor (TECU) that the model keeps everywhere for F10.7 60 to 300; 0: none. The fit aims at
    // floor + floorMargin, so that rounding to integers keeps it above the floor.
    double floor = 0.5;
    double floorMargin = 0.25;
    double floorWeight = 10;  // weight of the floor's F10.7 levels, as that of a mean level
    bool denseFloorScan = true;
};

struct FitRunResult {
    std::size_t fittedPoints = 0, heldOutPoints = 0;
    std::vector<double> startRms;  // fitted RMS reached by each start (real-valued tables)
    int bestStart = 0;
    double ridge = 0;
    double realFittedRms = 0, realHeldOutRms = 0;  // real-valued tables, the fitter's arithmetic
    double roundedFittedRms = 0;                   // straight after rounding
    double recoveredFittedRms = 0;                 // after recovering the rounding loss
    std::array<double, kTableCount> scales{};
    std::array<int, kTableCount> largestInteger{};  // per table, kTables order
    // Share of the days each F10.7 level stands for, and the weight of its points (mean 1).
    std::vector<double> levelShares, levelWeights;
    // The written file through LocateInputs and EvaluateTec; unweighted and weighted by level.
    ErrorSummary fitted, heldOut, all;
    ErrorSummary weightedFitted, weightedHeldOut, weightedAll;
    std::vector<double> pointWeights;  // the level weight of every grid point
    FloorScan floorScan;
    double seconds = 0;
    // For the report's breakdowns.
    ReferenceGrid grid;
    std::vector<double> modelTec;
    std::vector<bool> fittedTimes;
};

// Raises orvane::Exception on any fault; then no output file is written.
FitRunResult RunFit(const FitRunOptions& options, const ProgressSink& progress);

}  // namespace orvane::fit
