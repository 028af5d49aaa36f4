// The time slices kept out of the fit for an honest out-of-sample figure: every n-th
// (date, UT) pair in date-major order, the whole latitude x longitude x F10.7 slice of each.
#pragma once

#include <vector>

#include "fit/reference_grid.h"

namespace orvane::fit {

// fitted[t] is false for the held-out time indices t = 0, n, 2n, ...; n = 0 holds out nothing.
std::vector<bool> FittedTimes(const ReferenceGrid& grid, int everyNth);

}  // namespace orvane::fit
