#include "cli/grid_axis.h"

#include <cmath>
#include <string>

#include "cli/errors.h"
#include "platform/number_text.h"

namespace orvane::cli {

namespace {

constexpr long kMaxAxisSteps = 100000;

std::string Degrees(long double value) {
    return FormatResultText(value, '.');
}

}  // namespace

std::vector<float> EvenAxis(std::string_view option, std::string_view stepText, long double step,
                            long double first, long double last) {
    const std::string name(option), typed(stepText);
    if (!(step > 0) || !std::isfinite(step))
        throw UsageError(name + ": the step must be greater than 0, not " + typed);
    const long double span = std::fabs(last - first);
    const long double steps = span / step;
    const long double whole = std::round(steps);
    // A decimal step such as 0.1 is not exact in binary: allow for its representation error.
    if (whole < 1 || std::fabs(steps - whole) > 1e-9L * std::max(1.0L, steps)) {
        throw UsageError(name + ": " + typed + " does not divide the " + Degrees(span) +
                         " degrees from " + Degrees(first) + " to " + Degrees(last) +
                         " into whole steps");
    }
    if (whole > kMaxAxisSteps) {
        throw UsageError(name + ": " + typed + " makes more than " + std::to_string(kMaxAxisSteps) +
                         " steps; take a larger step");
    }
    const long double signedStep = last >= first ? step : -step;
    const auto count = static_cast<std::size_t>(whole) + 1;
    std::vector<float> nodes;
    nodes.reserve(count);
    for (std::size_t i = 0; i + 1 < count; ++i)
        nodes.push_back(static_cast<float>(first + signedStep * static_cast<long double>(i)));
    nodes.push_back(static_cast<float>(last));  // exactly the end, whatever the step's rounding
    return nodes;
}

}  // namespace orvane::cli
