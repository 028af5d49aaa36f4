// Rounding of extended-precision values to the 32-bit floats in which the model and the input
// fields keep their numbers.
#pragma once

#include <cmath>
#include <limits>

namespace orvane {

[[noreturn]] void RaiseSingleOverflow();

// Rounds to the nearest 32-bit float (ties to even). A finite value beyond the single-precision
// range raises EOverflow, as the floating-point unit's overflow fault does on such a store;
// values below the normal range become subnormal or zero without error. The overflow begins
// at the halfway point between the largest float (2^128 - 2^104) and 2^128, which ties to 2^128.
// The conversion is the IEEE 754 one of this target (an out-of-range value becomes infinity);
// testing its result is much cheaper in the grid's inner loop than comparing the value first.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<long double>::is_iec559,
              "StoreSingle relies on IEEE 754 conversions");
inline float StoreSingle(long double value) {
    const float stored = static_cast<float>(value);
    if (std::isinf(stored) && !std::isinf(value)) [[unlikely]]
        RaiseSingleOverflow();
    return stored;
}

}  // namespace orvane
