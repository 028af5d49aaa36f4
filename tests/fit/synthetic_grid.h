// Small reference grids written by the tests: TEC from a known coefficient set on a coarse
// latitude x longitude x UT x month x F10.7 grid.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "fit/fit_run.h"
#include "model/coefficients.h"

namespace orvane::fit::test {

// Whether this is the sanitizers' build, where a sweep of the fit is some ten times slower and the
// longest fits run fewer sweeps.
inline constexpr bool kSanitizedBuild = ORVANE_SANITIZED_BUILD != 0;

struct SmallGrid {
    std::vector<float> latitudes{-70, -50, -30, -10, 10, 30, 50, 70};
    std::vector<float> longitudes{-180, -120, -60, 0, 60, 120};
    std::vector<float> uts{1, 5, 9, 13, 17, 21};
    std::vector<int> months{1, 4, 7, 10};
    std::vector<float> fluxes{70, 220};
};

// Positive coefficients with the periodic end nodes equal to the first ones, so that the fitted
// structure can reproduce them exactly.
CoefficientSet PositiveTiedCoefficients(uint32_t seed);

// Writes the grid's points (day 15 of each month) with the TEC of `coefficients`, gzip-compressed
// when the name ends in ".gz". Returns the TEC in the order the rows were written.
// With `lowered`, every TEC is max(0, TEC - lowered).
std::vector<double> WriteGridFile(const std::filesystem::path& file, const SmallGrid& grid,
                                  const CoefficientSet& coefficients, double lowered = 0);

// Options for a fast fit of a small grid.
FitRunOptions QuickFitOptions(const std::filesystem::path& reference,
                              const std::filesystem::path& output);

}  // namespace orvane::fit::test
