// Maps whose F10.7 depends on the place (an effective F10.7 of the latitude form): the F10.7 of
// every node, then TEC point by point through EvaluateTec, which the grid evaluator (one F10.7
// for the whole grid) gives bit for bit where the F10.7 is one.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "cli/f107_options.h"
#include "model/coefficients.h"

namespace orvane::cli {

// The F10.7 of `choice` at every node, row by row (latitudes), each row over the longitudes.
std::vector<float> NodeF107(const F107Choice& choice, const std::vector<float>& latitudes,
                            const std::vector<float>& longitudes, unsigned threads);

// The F10.7 of `choice` at the nodes of one row, one per longitude, at `f107`.
void NodeF107Row(const F107Choice& choice, float latitude, std::span<const float> longitudes,
                 float* f107);

// TEC in TECU at the nodes of one row, one per longitude at `tec`, each at its own F10.7 (one
// per longitude at `nodeF107`).
void PointByPointRow(const CoefficientSet& coefficients, float latitude,
                     std::span<const float> longitudes, int32_t month, int32_t day, float ut,
                     const float* nodeF107, long double* tec);

// TEC in TECU at every node at one date and UT, each node at its own F10.7 (from NodeF107), in
// the order of TecGridEvaluator::EvaluateAt.
std::vector<long double> PointByPointMap(const CoefficientSet& coefficients,
                                         const std::vector<float>& latitudes,
                                         const std::vector<float>& longitudes, int32_t month,
                                         int32_t day, float ut, const std::vector<float>& nodeF107,
                                         unsigned threads);

}  // namespace orvane::cli
