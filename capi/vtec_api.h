// Vertical TEC for the C functions: the six inputs rounded as the tool's fields are, then the
// model.
#pragma once

#include <cstddef>

#include "model/coefficients.h"
#include "model/grid_position.h"

namespace orvane::capi {

// Points per job of the thread pool: large enough that handing out jobs costs nothing beside
// the model, small enough that the last jobs spread over the threads.
inline constexpr std::size_t kVtecPointsPerJob = 2048;

// The inputs rounded to floats in the order of ReadInputsInOrder (longitude, UT, latitude,
// F10.7), so that the first bad one is the one the tool reports.
ModelInputs RoundedModelInputs(double latDeg, double lonDeg, double utH, int month, int day,
                               double f107);

// EvaluateTec at the rounded inputs, rounded to double; raises the model's faults.
double VerticalTec(const CoefficientSet& coefficients, double latDeg, double lonDeg, double utH,
                   int month, int day, double f107);

}  // namespace orvane::capi
