#include "platform/float_store.h"

#include <cmath>

#include "platform/exceptions.h"

namespace orvane {

namespace {
// The halfway point between the largest float (2^128 - 2^104) and 2^128. It ties to the even
// neighbour 2^128, so it and everything above it round to infinity.
constexpr long double kSingleOverflowThreshold = 0x1.ffffffp127L;
}  // namespace

float StoreSingle(long double value) {
    if (std::isfinite(value) && std::fabs(value) >= kSingleOverflowThreshold) throw EOverflow();
    return static_cast<float>(value);
}

}  // namespace orvane
