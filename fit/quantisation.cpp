#include "fit/quantisation.h"

#include <algorithm>
#include <cmath>

#include "fit/table_update.h"
#include "model/tec_model.h"
#include "platform/exceptions.h"

namespace orvane::fit {

namespace {

constexpr double kInt16Max = 32767;

// The fit's flux factor is e0 (F - 60) / 180 + e1 (240 - F) / 180; the model's lacks the 180.
constexpr double kFluxFactorRatio = 180;

std::size_t TableIndex(Table table) {
    for (std::size_t i = 0; i < 5; ++i)
        if (kTables[i] == table) return i;
    return 0;
}

// Scales with product 1 / (180 TecScale) that give every table's largest value the same share
// of the int16 range.
std::array<double, 5> EvenScales(const FactorModel& model) {
    const double product = 1.0 / (kFluxFactorRatio * TecScale);
    double logLargest = 0;
    for (Table table : kTables) logLargest += std::log(model.Of(table).cwiseAbs().maxCoeff());
    const double share = std::exp((std::log(product) + logLargest) / 5);
    if (!(share <= kInt16Max)) {
        throw Exception("The fitted tables are too large for 16-bit coefficients at the model's scale");
    }
    std::array<double, 5> scales{};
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

int16_t Integer(double value, double scale) {
    return static_cast<int16_t>(std::clamp(std::nearbyint(value * scale), -kInt16Max - 1, kInt16Max));
}

}  // namespace

CoefficientSet ToCoefficientSet(const FactorModel& model, const std::array<double, 5>& scales) {
    const double ut = scales[TableIndex(Table::kUt)], season = scales[TableIndex(Table::kSeason)],
                 latitude = scales[TableIndex(Table::kLatitude)],
                 longitude = scales[TableIndex(Table::kLongitude)], flux = scales[TableIndex(Table::kFlux)];
    CoefficientSet set;
    for (int u = 0; u < kUtTerms; ++u) {
        for (int n = 0; n < kUtNodes; ++n) set.UtTable[u][n] = Integer(model.ut(n % kFreeUtNodes, u), ut);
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
                         int recoveryRounds) {
    QuantisedTables result;
    result.scales = EvenScales(fitted);
    FactorModel model = fitted;
    for (Table table : kTables) RoundTable(model, table, result.scales[TableIndex(table)]);
    result.roundedSquaredError = SquaredError(model, normal);
    result.model = model;
    result.squaredError = result.roundedSquaredError;
    for (int round = 0; round < recoveryRounds; ++round)
        for (Table table : kTables) {
            UpdateTable(model, normal, table, ridge);
            RoundTable(model, table, result.scales[TableIndex(table)]);
            const double error = SquaredError(model, normal);
            if (error < result.squaredError) {
                result.squaredError = error;
                result.model = model;
            }
        }
    result.coefficients = ToCoefficientSet(result.model, result.scales);
    return result;
}

}  // namespace orvane::fit
