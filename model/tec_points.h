// TEC at many independent points (batch rows, arrays of the C library), evaluated a group at a
// time so that the groups' 120-step chains of single-precision sums overlap in the pipeline.
//
// Every value is bit for bit EvaluateTec at that point: the same operations in the same order
// per point, in x87 extended precision, with the same single-precision stores. A point where
// EvaluateTec raises EOverflow is marked, and its Value() raises that same exception.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "model/coefficients.h"
#include "model/grid_position.h"

namespace orvane {

// The outcome of the model at one point.
struct PointTec {
    long double tec = 0;    // TECU, when not `overflow`
    bool overflow = false;  // a single-precision store exceeded the range: EvaluateTec raises

    // The TEC, or EOverflow as EvaluateTec raises it.
    long double Value() const;
};

class TecPointEvaluator {
public:
    // The points whose sums run side by side. Each point's running sum and factors stay in
    // memory, not on the x87 stack; four points keep the pipeline busy (bench/model_bench.cpp:
    // eight are no faster).
    static constexpr std::size_t kGroup = 4;

    // Writes the integers of the profiles and the flux pairs as floats (exact: all are below
    // 2^24), so that the x87 code takes them as operands.
    explicit TecPointEvaluator(const CoefficientSet& coefficients);

    // The model at every point of `located` into `tec` (of the same size), kGroup points at a
    // time; a count that is not a multiple of kGroup is fine.
    void Evaluate(std::span<const LocatedInputs> located, std::span<PointTec> tec) const;

private:
    // The node values of a profile and their differences to the next node.
    template <std::size_t N>
    struct ProfileRow {
        std::array<float, N> node;
        std::array<float, N - 1> difference;
    };

    // The integers of one term: its longitude profile, and its flux pair's e1 - e0, 60 * e0 and
    // 240 * e1.
    struct Term {
        ProfileRow<kLongitudeNodes> longitude;
        float fluxDifference, fluxLow, fluxHigh;
    };

    std::array<float, kGroup> SumGroupTerms(const LocatedInputs* at) const;
    void EvaluateGroup(const LocatedInputs* at, PointTec* tec) const;

    std::array<ProfileRow<kUtNodes>, kUtTerms> ut_;
    std::array<ProfileRow<kSeasonNodes>, kUtTerms * kSeasonTerms> season_;
    std::array<ProfileRow<kLatitudeNodes>, kUtTerms * kSeasonTerms * kLatitudeTerms> latitude_;
    std::array<Term, kTermCount> terms_;  // in the order of the sum: u, s, l, g
};

}  // namespace orvane
