// Evenly spaced grid axes given by their ends and a step, as the map command's options set them.
#pragma once

#include <string_view>
#include <vector>

namespace orvane::cli {

// The nodes first, first + step, ..., last, each rounded to a 32-bit float. `step` must be
// positive, and must divide the span |last - first| into a whole number of steps; otherwise
// UsageError names the option ("--lat-step: 7 does not divide the 180 degrees from 90 to -90
// into whole steps"). The direction follows first -> last. `stepText` is the step as typed.
std::vector<float> EvenAxis(std::string_view option, std::string_view stepText, long double step,
                            long double first, long double last);

}  // namespace orvane::cli
