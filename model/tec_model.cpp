// Evaluation of the model: 120 products of interpolated profiles, summed in single precision.
#include "model/tec_model.h"

#include "platform/float_store.h"

namespace orvane {

namespace {

// The last nodes of the latitude and UT axes have no following node: there the profile is the
// node value itself and the node after it is never read.
constexpr int32_t kLastLatitudeNode = kLatitudeNodes - 1;
constexpr int32_t kLastUtNode = kUtNodes - 1;

// Linear interpolation a + (b - a) * fraction, with the difference taken in 32-bit integers.
template <std::size_t N>
long double Profile(const std::array<int16_t, N>& row, const GridPosition& position,
                    int32_t lastNode) {
    const int32_t a = row[position.index];
    if (position.index == lastNode) return a;
    const int32_t b = row[position.index + 1];
    return static_cast<long double>(b - a) * position.fraction + a;
}

template <std::size_t N>
long double Profile(const std::array<int16_t, N>& row, const GridPosition& position) {
    return Profile(row, position, -1);
}

// e0 * (f107 - 60) + e1 * (240 - f107), formed in the order the model defines.
long double FluxFactor(int32_t e0, int32_t e1, float f107) {
    return -((static_cast<long double>(e1 - e0) * f107 + static_cast<long double>(60 * e0)) -
             static_cast<long double>(240 * e1));
}

}  // namespace

float SumTecTerms(const CoefficientSet& c, const LocatedInputs& at) {
    float tecSum = +0.0f;
    for (int u = 0; u < kUtTerms; ++u) {
        const float uv = StoreSingle(Profile(c.UtTable[u], at.UtPosition, kLastUtNode));
        for (int s = 0; s < kSeasonTerms; ++s) {
            const float sv = StoreSingle(Profile(c.SeasonTable[u][s], at.SeasonPosition));
            for (int l = 0; l < kLatitudeTerms; ++l) {
                const float lv = StoreSingle(
                    Profile(c.LatitudeTable[u][s][l], at.LatitudePosition, kLastLatitudeNode));
                for (int g = 0; g < kLongitudeTerms; ++g) {
                    const auto& flux = c.FluxTable[u][s][l][g];
                    const float fv = StoreSingle(FluxFactor(flux[0], flux[1], at.f107));
                    const long double gv =
                        Profile(c.LongitudeTable[u][s][l][g], at.LongitudePosition);
                    const long double product =
                        ((static_cast<long double>(uv) * sv) * lv) * static_cast<long double>(fv);
                    tecSum = StoreSingle(gv * product + tecSum);
                }
            }
        }
    }
    return tecSum;
}

long double ScaleTecSum(float tecSum) {
    if (!(tecSum >= 0.0f)) tecSum = +0.0f;
    return static_cast<long double>(tecSum) * static_cast<long double>(TecScale);
}

long double EvaluateTec(const CoefficientSet& coefficients, const LocatedInputs& located) {
    return ScaleTecSum(SumTecTerms(coefficients, located));
}

long double ComputeTec(const ModelInputs& inputs) {
    return ComputeTec(inputs, kCoefficientFileName);
}

long double ComputeTec(const ModelInputs& inputs, const std::string& coefficientFile) {
    const CoefficientSet coefficients = LoadCoefficients(coefficientFile);
    return EvaluateTec(coefficients, LocateInputs(inputs));
}

}  // namespace orvane
