#include "fit/quantisation.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "fit/table_update.h"
#include "model/tec_model.h"
#include "platform/exceptions.h"

namespace orvane::fit {

namespace {

constexpr double kInt16Max = 32767;

// The fit's flux factor is e0 (F - 60) / 180 + e1 (240 - F) / 180; the model's lacks the 180.
constexpr double kFluxFactorRatio = 180;

std::size_t TableIndex(Table table) {
    for (std::size_t i = 0; i < kTableCount; ++i)
        if (kTables[i] == table) return i;
    return 0;
}

// Scales with product 1 / (180 TecScale) that give every table's largest value the same share
// of the int16 range.
std::array<double, kTableCount> EvenScales(const FactorModel& model) {
    const double product = 1.0 / (kFluxFactorRatio * TecScale);
    // A table that is zero everywhere has no scale: the logarithm below would be -inf and every
    // scale 0 / 0, and rounding a NaN to an integer is undefined.
    for (Table table : kTables) {
        const double largest = model.Of(table).cwiseAbs().maxCoeff();
        if (!(largest > 0 && std::isfinite(largest))) {
            throw Exception(
                "The fitted tables are zero: a fit that is zero everywhere (a reference TEC of 0 "
                "everywhere) cannot be scaled to 16-bit coefficients");
        }
    }
    double logLargest = 0;
    for (Table table : kTables) logLargest += std::log(model.Of(table).cwiseAbs().maxCoeff());
    const double share =
        std::exp((std::log(product) + logLargest) / static_cast<double>(kTableCount));
    if (!(share <= kInt16Max)) {
        throw Exception(
            "The fitted tables are too large for 16-bit coefficients at the model's scale");
    }
    std::array<double, kTableCount> scales{};
    for (Table table : kTables)
        scales[TableIndex(table)] = share / model.Of(table).cwiseAbs().maxCoeff();
    return scales;
}

void RoundTable(FactorModel& model, Table table, double scale) {
    Eigen::MatrixXd& values = model.Of(table);
    for (double& value : values.reshaped()) {
        const double integer = std::clamp(std::nearbyint(value * scale), -kInt16Max - 1, kInt16Max);
        value = integer / scale;
    }
}

double LargestOf(const Eigen::MatrixXd& table, int first, int count) {
    return table.middleCols(first, count).cwiseAbs().maxCoeff();
}

// Trades scale between one profile (column `profile` of `upper`) and the `levelsBelow` tables
// of the terms under it, which all have the largest value `lower` already, so that the profile's
// largest value becomes the same: multiplying the profile by t and every table below by
// t^(-1/levelsBelow) leaves each term unchanged.
void EqualiseProfile(FactorModel& model, Table upper, int profile, const std::vector<Table>& below,
                     const std::vector<std::pair<int, int>>& columns, double lower) {
    const double largest = LargestOf(model.Of(upper), profile, 1);
    if (largest == 0 || lower == 0) return;
    const double levels = static_cast<double>(below.size());
    const double t = std::pow(lower / largest, levels / (levels + 1));
    model.Of(upper).col(profile) *= t;
    for (std::size_t i = 0; i < below.size(); ++i)
        model.Of(below[i]).middleCols(columns[i].first, columns[i].second) *=
            std::pow(t, -1 / levels);
}

// Moves the scale freedom between the tables so that, within every term, all five profiles have
// the same largest value; the terms (and so the model) do not change. Then the largest value of
// each table is that of its largest term, and no table is large merely because of the gauge.
FactorModel BalanceGauge(FactorModel model) {
    constexpr int seasonTerms = kTerms / kSeasonProfiles, utTerms = kTerms / kUtTerms;
    for (int k = 0; k < kTerms; ++k)
        EqualiseProfile(model, Table::kLongitude, k, {Table::kFlux}, {{k, 1}},
                        LargestOf(model.flux, k, 1));
    for (int q = 0; q < kLatitudeProfiles; ++q) {
        const int k = q * kLongitudeTerms;
        EqualiseProfile(model, Table::kLatitude, q, {Table::kLongitude, Table::kFlux},
                        {{k, kLongitudeTerms}, {k, kLongitudeTerms}},
                        LargestOf(model.longitude, k, kLongitudeTerms));
    }
    for (int p = 0; p < kSeasonProfiles; ++p) {
        const int q = p * kLatitudeTerms, k = p * seasonTerms;
        EqualiseProfile(model, Table::kSeason, p,
                        {Table::kLatitude, Table::kLongitude, Table::kFlux},
                        {{q, kLatitudeTerms}, {k, seasonTerms}, {k, seasonTerms}},
                        LargestOf(model.latitude, q, kLatitudeTerms));
    }
    for (int u = 0; u < kUtTerms; ++u) {
        const int p = u * kSeasonTerms, q = p * kLatitudeTerms, k = u * utTerms;
        EqualiseProfile(
            model, Table::kUt, u,
            {Table::kSeason, Table::kLatitude, Table::kLongitude, Table::kFlux},
            {{p, kSeasonTerms}, {q, kLatitudeTerms * kSeasonTerms}, {k, utTerms}, {k, utTerms}},
            LargestOf(model.season, p, kSeasonTerms));
    }
    return model;
}

int16_t Integer(double value, double scale) {
    return static_cast<int16_t>(
        std::clamp(std::nearbyint(value * scale), -kInt16Max - 1, kInt16Max));
}

}  // namespace

CoefficientSet ToCoefficientSet(const FactorModel& model,
                                const std::array<double, kTableCount>& scales) {
    const double ut = scales[TableIndex(Table::kUt)], season = scales[TableIndex(Table::kSeason)],
                 latitude = scales[TableIndex(Table::kLatitude)],
                 longitude = scales[TableIndex(Table::kLongitude)],
                 flux = scales[TableIndex(Table::kFlux)];
    CoefficientSet set;
    for (int u = 0; u < kUtTerms; ++u) {
        for (int n = 0; n < kUtNodes; ++n)
            set.UtTable[u][n] = Integer(model.ut(n % kFreeUtNodes, u), ut);
        for (int s = 0; s < kSeasonTerms; ++s) {
            const int p = u * kSeasonTerms + s;
            for (int n = 0; n < kSeasonNodes; ++n)
                set.SeasonTable[u][s][n] = Integer(model.season(n % kFreeSeasonNodes, p), season);
            for (int l = 0; l < kLatitudeTerms; ++l) {
                const int q = p * kLatitudeTerms + l;
                for (int n = 0; n < kLatitudeNodes; ++n)
                    set.LatitudeTable[u][s][l][n] = Integer(model.latitude(n, q), latitude);
                for (int g = 0; g < kLongitudeTerms; ++g) {
                    const int k = q * kLongitudeTerms + g;
                    for (int n = 0; n < kLongitudeNodes; ++n)
                        set.LongitudeTable[u][s][l][g][n] =
                            Integer(model.longitude(n % kFreeLongitudeNodes, k), longitude);
                    for (int e = 0; e < kFluxWeights; ++e)
                        set.FluxTable[u][s][l][g][e] = Integer(model.flux(e, k), flux);
                }
            }
        }
    }
    return set;
}

QuantisedTables Quantise(const FactorModel& fitted, const NormalEquations& normal, double ridge,
                         int recoveryRounds,
                         const std::function<double(const FactorModel&)>& squaredError) {
    QuantisedTables result;
    FactorModel model = BalanceGauge(fitted);
    result.scales = EvenScales(model);
    for (Table table : kTables) RoundTable(model, table, result.scales[TableIndex(table)]);
    result.roundedSquaredError = squaredError(model);
    result.rounded = model;
    result.model = model;
    result.squaredError = result.roundedSquaredError;
    for (int round = 0; round < recoveryRounds; ++round)
        for (Table table : kTables) {
            UpdateTable(model, normal, table, ridge);
            RoundTable(model, table, result.scales[TableIndex(table)]);
            const double error = squaredError(model);
            if (error < result.squaredError) {
                result.squaredError = error;
                result.model = model;
            }
        }
    result.coefficients = ToCoefficientSet(result.model, result.scales);
    return result;
}

}  // namespace orvane::fit
