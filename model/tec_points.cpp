// The point evaluation of EvaluateTec for a group of points at a time. One point's sum is a chain
// of 120 dependent steps (multiply-add in extended precision, store to single, reload), each
// waiting on the one before; the steps of the group's other points are independent of it and
// fill that wait. Per point the work is SumTecTerms's: every value the same long double or
// float, formed by the same operations of model/interpolation.h in the same order.
#include "model/tec_points.h"

#include <algorithm>
#include <cmath>

#include "model/interpolation.h"
#include "model/tec_model.h"
#include "platform/float_store.h"

namespace orvane {

namespace {

using interpolation::AddTerm;
using interpolation::FluxFactorOfWeights;
using interpolation::FluxProduct;
using interpolation::kLastLatitudeNode;
using interpolation::kLastUtNode;
using interpolation::LatitudeProduct;
using interpolation::LinearProfile;
using interpolation::UtSeasonProduct;

constexpr std::size_t kGroup = TecPointEvaluator::kGroup;

// The single-precision stores of SumTecTerms without its test for an overflow, which is made
// once on the final sums: the profiles Uv, Sv and Lv are below 2^17 and cannot overflow; an
// infinite Fv makes the term and so the sum infinite or NaN, and a sum that is infinite or NaN
// stays so through the additions of finite terms after it. The final sum is therefore not
// finite exactly when one of the point's stores overflowed.
float Store(long double value) {
    return static_cast<float>(value);
}

// An integer of the coefficient tables (below 2^24 in magnitude) as the float of the same value.
float ExactFloat(int32_t value) {
    return static_cast<float>(value);
}

template <typename Row, std::size_t N>
void WriteProfileRow(const std::array<int16_t, N>& coefficients, Row& row) {
    for (std::size_t n = 0; n < N; ++n) {
        row.node[n] = ExactFloat(coefficients[n]);
        if (n + 1 < N) row.difference[n] = ExactFloat(coefficients[n + 1] - coefficients[n]);
    }
}

// The profile of `row` at `position`, as Profile forms it from the coefficients.
template <typename Row>
long double RowProfile(const Row& row, const GridPosition& position, int32_t lastNode = -1) {
    return interpolation::ProfileOf(
        position, lastNode, [&](int32_t i) { return static_cast<long double>(row.node[i]); },
        [&](int32_t i) { return static_cast<long double>(row.difference[i]); });
}

}  // namespace

long double PointTec::Value() const {
    if (overflow) RaiseSingleOverflow();
    return tec;
}

TecPointEvaluator::TecPointEvaluator(const CoefficientSet& c) {
    std::size_t t = 0;
    for (int u = 0; u < kUtTerms; ++u) {
        WriteProfileRow(c.UtTable[u], ut_[u]);
        for (int s = 0; s < kSeasonTerms; ++s) {
            WriteProfileRow(c.SeasonTable[u][s], season_[u * kSeasonTerms + s]);
            for (int l = 0; l < kLatitudeTerms; ++l) {
                WriteProfileRow(c.LatitudeTable[u][s][l],
                                latitude_[(u * kSeasonTerms + s) * kLatitudeTerms + l]);
                for (int g = 0; g < kLongitudeTerms; ++g, ++t) {
                    Term& term = terms_[t];
                    WriteProfileRow(c.LongitudeTable[u][s][l][g], term.longitude);
                    const int32_t e0 = c.FluxTable[u][s][l][g][0];
                    const int32_t e1 = c.FluxTable[u][s][l][g][1];
                    term.fluxDifference = ExactFloat(e1 - e0);
                    term.fluxLow = ExactFloat(60 * e0);
                    term.fluxHigh = ExactFloat(240 * e1);
                }
            }
        }
    }
}

// The term sums of the group as SumTecTerms forms each: the profiles of each (u, s, l) for all
// points, then each point's terms of that (u, s, l), one point after the other.
std::array<float, kGroup> TecPointEvaluator::SumGroupTerms(const LocatedInputs* at) const {
    std::array<float, kGroup> sums;
    sums.fill(+0.0f);
    const Term* term = terms_.data();
    const ProfileRow<kSeasonNodes>* season = season_.data();
    const ProfileRow<kLatitudeNodes>* latitude = latitude_.data();
    for (int u = 0; u < kUtTerms; ++u) {
        std::array<float, kGroup> uv;
        for (std::size_t k = 0; k < kGroup; ++k)
            uv[k] = Store(RowProfile(ut_[u], at[k].utPosition, kLastUtNode));
        for (int s = 0; s < kSeasonTerms; ++s, ++season) {
            std::array<float, kGroup> sv;
            for (std::size_t k = 0; k < kGroup; ++k)
                sv[k] = Store(RowProfile(*season, at[k].seasonPosition));
            for (int l = 0; l < kLatitudeTerms; ++l, term += kLongitudeTerms, ++latitude) {
                std::array<float, kGroup> lv;
                for (std::size_t k = 0; k < kGroup; ++k)
                    lv[k] = Store(RowProfile(*latitude, at[k].latitudePosition, kLastLatitudeNode));
                for (std::size_t k = 0; k < kGroup; ++k) {
                    const long double latitudeProduct =
                        LatitudeProduct(UtSeasonProduct(uv[k], sv[k]), lv[k]);
                    const GridPosition& longitude = at[k].longitudePosition;
                    const float f107 = at[k].f107;
                    float sum = sums[k];
                    // The terms' floats are read anew for each point: the compiler would hoist
                    // them out of the loop over the points and spill them as 80-bit values,
                    // which the x87 unit reloads far more slowly than it loads a float.
                    const Term* terms = term;
                    asm("" : "+r"(terms));
                    for (int g = 0; g < kLongitudeTerms; ++g) {
                        const Term& t = terms[g];
                        const float fv = Store(
                            FluxFactorOfWeights(t.fluxDifference, t.fluxLow, t.fluxHigh, f107));
                        const long double gv =
                            LinearProfile(t.longitude.difference[longitude.index],
                                          longitude.fraction, t.longitude.node[longitude.index]);
                        sum = Store(AddTerm(gv, FluxProduct(latitudeProduct, fv), sum));
                    }
                    sums[k] = sum;
                }
            }
        }
    }
    return sums;
}

void TecPointEvaluator::EvaluateGroup(const LocatedInputs* at, PointTec* tec) const {
    const std::array<float, kGroup> sums = SumGroupTerms(at);
    for (std::size_t k = 0; k < kGroup; ++k) {
        tec[k].overflow = !std::isfinite(sums[k]);
        tec[k].tec = tec[k].overflow ? 0.0L : ScaleTecSum(sums[k]);
    }
}

void TecPointEvaluator::Evaluate(std::span<const LocatedInputs> located,
                                 std::span<PointTec> tec) const {
    const std::size_t whole = located.size() / kGroup * kGroup;
    for (std::size_t i = 0; i < whole; i += kGroup) EvaluateGroup(&located[i], &tec[i]);
    if (whole == located.size()) return;
    // The last points, padded to a group with copies of the last one.
    std::array<LocatedInputs, kGroup> rest;
    std::fill(rest.begin(), rest.end(), located.back());
    std::copy(located.begin() + static_cast<std::ptrdiff_t>(whole), located.end(), rest.begin());
    std::array<PointTec, kGroup> restTec;
    EvaluateGroup(rest.data(), restTec.data());
    std::copy_n(restTec.begin(), located.size() - whole,
                tec.begin() + static_cast<std::ptrdiff_t>(whole));
}

}  // namespace orvane
