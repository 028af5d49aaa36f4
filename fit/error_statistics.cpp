#include "fit/error_statistics.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvane::fit {

namespace {

// The value below which a share p of the sorted values lie (nearest rank).
double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

// The smallest value below which the weights of the sorted (value, weight) pairs reach a share p.
double WeightedPercentile(const std::vector<std::pair<double, double>>& sorted, double total,
                          double p) {
    double sum = 0;
    for (const auto& [value, weight] : sorted) {
        sum += weight;
        if (sum >= p * total) return value;
    }
    return sorted.empty() ? 0 : sorted.back().first;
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

ErrorSummary SummariseErrors(const std::vector<double>& model, const std::vector<double>& reference,
                             const std::vector<std::size_t>& points,
                             const std::vector<double>& weights) {
    ErrorSummary summary;
    summary.count = points.size();
    double squares = 0, sum = 0, referenceSum = 0, total = 0, relativeTotal = 0;
    std::vector<std::pair<double, double>> relative;
    relative.reserve(points.size());
    for (std::size_t i : points) {
        const double w = weights[i], difference = model[i] - reference[i];
        squares += w * difference * difference;
        sum += w * difference;
        referenceSum += w * reference[i];
        total += w;
        if (reference[i] > 0) {
            relative.emplace_back(100 * std::fabs(difference) / reference[i], w);
            relativeTotal += w;
        }
    }
    if (!(total > 0)) return summary;
    summary.rms = std::sqrt(squares / total);
    summary.bias = sum / total;
    summary.meanReference = referenceSum / total;
    std::sort(relative.begin(), relative.end());
    summary.relative50 = WeightedPercentile(relative, relativeTotal, 0.50);
    summary.relative75 = WeightedPercentile(relative, relativeTotal, 0.75);
    summary.relative90 = WeightedPercentile(relative, relativeTotal, 0.90);
    summary.relative95 = WeightedPercentile(relative, relativeTotal, 0.95);
    return summary;
}

}  // namespace orvane::fit
