// Evaluation of the model: 120 products of interpolated profiles, summed in single precision.
#include "model/tec_model.h"

#include "model/interpolation.h"
#include "platform/float_store.h"

namespace orvane {

using interpolation::AddTerm;
using interpolation::FluxFactor;
using interpolation::kLastLatitudeNode;
using interpolation::kLastUtNode;
using interpolation::Profile;
using interpolation::TermProduct;
using interpolation::UtSeasonProduct;

// The nesting u, s, l, g fixes the order of the additions. The sum is rounded after each one, so
// another order can change the last bits and break the bit-for-bit match that the grid and group
// evaluators keep with this loop.
float SumTecTerms(const CoefficientSet& c, const LocatedInputs& at) {
    float tecSum = +0.0f;
    for (int u = 0; u < kUtTerms; ++u) {
        const float uv = StoreSingle(Profile(c.UtTable[u], at.utPosition, kLastUtNode));
        for (int s = 0; s < kSeasonTerms; ++s) {
            const float sv = StoreSingle(Profile(c.SeasonTable[u][s], at.seasonPosition));
            for (int l = 0; l < kLatitudeTerms; ++l) {
                const float lv = StoreSingle(
                    Profile(c.LatitudeTable[u][s][l], at.latitudePosition, kLastLatitudeNode));
                for (int g = 0; g < kLongitudeTerms; ++g) {
                    const auto& flux = c.FluxTable[u][s][l][g];
                    const float fv = StoreSingle(FluxFactor(flux[0], flux[1], at.f107));
                    // Unlike the other four factors, this one stays in extended precision until
                    // the addition; storing it as a float would change results.
                    const long double gv =
                        Profile(c.LongitudeTable[u][s][l][g], at.longitudePosition);
                    const long double product = TermProduct(UtSeasonProduct(uv, sv), lv, fv);
                    // Rounding at every step is part of the result: at 16777216 a term of 1 is
                    // lost, where an extended sum would keep it.
                    tecSum = StoreSingle(AddTerm(gv, product, tecSum));
                }
            }
        }
    }
    return tecSum;
}

long double ScaleTecSum(float tecSum) {
    // Written as a negated test so that NaN, which fails every comparison, also becomes zero. A
    // sum of 1.8e20 gives about 10 TECU.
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
    // Read on every call, even for inputs that LocateInputs then rejects.
    const CoefficientSet coefficients = LoadCoefficients(coefficientFile);
    return EvaluateTec(coefficients, LocateInputs(inputs));
}

}  // namespace orvane
