#include "fit/error_statistics.h"

#include <algorithm>
#include <cmath>

namespace orvane::fit {

namespace {

// The value below which a share p of the sorted values lie (nearest rank).
double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

ErrorSummary SummariseErrors(const std::vector<double>& model, const std::vector<double>& reference,
                             const std::vector<std::size_t>& points) {
    ErrorSummary summary;
    summary.count = points.size();
    if (points.empty()) return summary;
    double squares = 0, sum = 0, referenceSum = 0;
    std::vector<double> relative;
    relative.reserve(points.size());
    for (std::size_t i : points) {
        const double difference = model[i] - reference[i];
        squares += difference * difference;
        sum += difference;
        referenceSum += reference[i];
        if (reference[i] > 0) relative.push_back(100 * std::fabs(difference) / reference[i]);
    }
    const auto n = static_cast<double>(points.size());
    summary.rms = std::sqrt(squares / n);
    summary.bias = sum / n;
    summary.meanReference = referenceSum / n;
    std::sort(relative.begin(), relative.end());
    summary.relative50 = Percentile(relative, 0.50);
    summary.relative75 = Percentile(relative, 0.75);
    summary.relative90 = Percentile(relative, 0.90);
    summary.relative95 = Percentile(relative, 0.95);
    return summary;
}

}  // namespace orvane::fit
