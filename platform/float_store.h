// Rounding of extended-precision values to the 32-bit floats in which the model and the input
// fields keep their numbers.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace orvane {

[[noreturn]] void RaiseSingleOverflow();

// Whether a single-precision value rounded from a finite extended value overflowed: only an
// overflow rounds a finite value to infinity. The test of StoreSingle, also for the stores that
// x87 code makes itself (CheckSingleStores).
inline bool IsSingleOverflow(float stored) {
    return std::isinf(stored);
}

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
    if (IsSingleOverflow(stored) && !std::isinf(value)) [[unlikely]]
        RaiseSingleOverflow();
    return stored;
}

// StoreSingle for code that keeps its extended values in x87 registers and stores them itself
// with "fstps", the instruction the conversion above compiles to (round to nearest, ties to
// even, under the x87 control word's default 64-bit precision). That code's values must be
// finite, so a stored exponent of all ones is an overflow; it passes its stores here, which
// raises EOverflow when any of them overflowed. A chain of sums of finite terms may pass its
// last values only: an infinite sum stays infinite when finite terms are added and stored.
// The test adds one to the exponent field: only an exponent of all ones carries into the sign.
inline void CheckSingleStores(const float* stored, std::size_t count) {
    uint32_t carries = 0;
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &stored[i], sizeof bits);
        carries |= (bits & 0x7f800000u) + 0x00800000u;
    }
    if (carries >> 31) [[unlikely]]
        RaiseSingleOverflow();
}

}  // namespace orvane
