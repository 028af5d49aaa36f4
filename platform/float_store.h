// Rounding of extended-precision values to the 32-bit floats in which the model and the input
// fields keep their numbers.
#pragma once

#include <cmath>

namespace orvane {

// The halfway point between the largest float (2^128 - 2^104) and 2^128. It ties to the even
// neighbour 2^128, so it and everything above it round to infinity.
inline constexpr long double kSingleOverflowThreshold = 0x1.ffffffp127L;

[[noreturn]] void RaiseSingleOverflow();

// Rounds to the nearest 32-bit float (ties to even). A finite value beyond the single-precision
// range raises EOverflow, as the floating-point unit's overflow fault does on such a store;
// values below the normal range become subnormal or zero without error.
inline float StoreSingle(long double value) {
    const float stored = static_cast<float>(value);
    if (std::isinf(stored) && !std::isinf(value)) [[unlikely]] RaiseSingleOverflow();
    return stored;
}

}  // namespace orvane
