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

// a + (b - a) * fraction from the node value a and the difference b - a, both integers.
inline long double LinearProfile(long double difference, float fraction, long double a) {
    return difference * fraction + a;
}

// The profile at `position` from node(i), the value of node i, and difference(i), the value of
// node i + 1 less it; `lastNode` is the node that stands for itself (-1: none), whose difference
// is never asked for.
template <typename Node, typename Difference>
inline long double ProfileOf(const GridPosition& position, int32_t lastNode, const Node& node,
                             const Difference& difference) {
    const long double a = node(position.index);
    if (position.index == lastNode) return a;
    return LinearProfile(difference(position.index), position.fraction, a);
}

// Linear interpolation a + (b - a) * fraction, with the difference taken in 32-bit integers.
// `lastNode` is the node that stands for itself (-1: none).
template <std::size_t N>
inline long double Profile(const std::array<int16_t, N>& row, const GridPosition& position,
                           int32_t lastNode = -1) {
    return ProfileOf(
        position, lastNode, [&](int32_t i) { return static_cast<long double>(row[i]); },
        [&](int32_t i) { return static_cast<long double>(int32_t{row[i + 1]} - row[i]); });
}

// The flux factor from the integers e1 - e0, 60 * e0 and 240 * e1 of a flux pair.
inline long double FluxFactorOfWeights(long double difference, long double low, long double high,
                                       float f107) {
    return -((difference * f107 + low) - high);
}

// e0 * (f107 - 60) + e1 * (240 - f107), formed in the order the model defines.
inline long double FluxFactor(int32_t e0, int32_t e1, float f107) {
    return FluxFactorOfWeights(static_cast<long double>(e1 - e0), static_cast<long double>(60 * e0),
                               static_cast<long double>(240 * e1), f107);
}

// The factors of a term other than its longitude profile: ((Uv * Sv) * Lv) * Fv, each product
// on its own so that the grid and the point groups can form it once for all the terms that
// share it.
inline long double UtSeasonProduct(float uv, float sv) {
    return static_cast<long double>(uv) * sv;
}
inline long double LatitudeProduct(long double utSeason, float lv) {
    return utSeason * lv;
}
inline long double FluxProduct(long double latitudeProduct, float fv) {
    return latitudeProduct * static_cast<long double>(fv);
}
inline long double TermProduct(long double utSeason, float lv, float fv) {
    return FluxProduct(LatitudeProduct(utSeason, lv), fv);
}

// One step of a point's sum, g * p + sum, before it is stored to single precision.
inline long double AddTerm(long double gv, long double product, float sum) {
    return gv * product + sum;
}

}  // namespace orvane::interpolation
