// The arithmetic of one model term, shared by the point evaluation and the grid evaluator so that
// both round every step the same way: one definition, evaluated in x87 extended precision.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/coefficients.h"
#include "model/grid_position.h"

namespace orvane::interpolation {

// The last nodes of the latitude and UT axes have no following node: there the profile is the
// node value itself and the node after it is never read.
inline constexpr int32_t kLastLatitudeNode = kLatitudeNodes - 1;
inline constexpr int32_t kLastUtNode = kUtNodes - 1;

// Linear interpolation a + (b - a) * fraction, with the difference taken in 32-bit integers.
// `lastNode` is the node that stands for itself (-1: none).
template <std::size_t N>
inline long double Profile(const std::array<int16_t, N>& row, const GridPosition& position,
                           int32_t lastNode = -1) {
    const int32_t a = row[position.index];
    if (position.index == lastNode) return a;
    const int32_t b = row[position.index + 1];
    return static_cast<long double>(b - a) * position.fraction + a;
}

// e0 * (f107 - 60) + e1 * (240 - f107), formed in the order the model defines.
inline long double FluxFactor(int32_t e0, int32_t e1, float f107) {
    return -((static_cast<long double>(e1 - e0) * f107 + static_cast<long double>(60 * e0)) -
             static_cast<long double>(240 * e1));
}

// The factors of a term other than its longitude profile: ((Uv * Sv) * Lv) * Fv, the first
// product on its own so that the grid can form it once for all the terms that share it.
inline long double UtSeasonProduct(float uv, float sv) {
    return static_cast<long double>(uv) * sv;
}
inline long double TermProduct(long double utSeason, float lv, float fv) {
    return (utSeason * lv) * static_cast<long double>(fv);
}

}  // namespace orvane::interpolation
