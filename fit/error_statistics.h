// Summaries of model-minus-reference errors over a set of grid points.
#pragma once

#include <cstddef>
#include <vector>

namespace orvane::fit {

struct ErrorSummary {
    std::size_t count = 0;
    double rms = 0;            // TECU
    double bias = 0;           // mean of model - reference, TECU
    double meanReference = 0;  // TECU
    // Percentiles of |model - reference| / reference in per cent (points with reference > 0).
    double relative50 = 0, relative75 = 0, relative90 = 0, relative95 = 0;
};

ErrorSummary SummariseErrors(const std::vector<double>& model, const std::vector<double>& reference,
                             const std::vector<std::size_t>& points);

// The same with a weight per point (indexed like `model`): weighted mean square, bias and mean,
// and percentiles of the weighted distribution of relative errors. `count` stays the number of
// points.
ErrorSummary SummariseErrors(const std::vector<double>& model, const std::vector<double>& reference,
                             const std::vector<std::size_t>& points,
                             const std::vector<double>& weights);

}  // namespace orvane::fit
