// Rounding of extended-precision values to the 32-bit floats in which the model and the input
// fields keep their numbers.
#pragma once

namespace orvane {

// Rounds to the nearest 32-bit float (ties to even). A finite value beyond the single-precision
// range raises EOverflow, as the floating-point unit's overflow fault does on such a store;
// values below the normal range become subnormal or zero without error.
float StoreSingle(long double value);

}  // namespace orvane
