#include "fit/holdout.h"

namespace orvane::fit {

std::vector<bool> FittedTimes(const ReferenceGrid& grid, int everyNth) {
    std::vector<bool> fitted(grid.TimeCount(), true);
    if (everyNth <= 0) return fitted;
    for (std::size_t t = 0; t < fitted.size(); t += static_cast<std::size_t>(everyNth))
        fitted[t] = false;
    return fitted;
}

}  // namespace orvane::fit
