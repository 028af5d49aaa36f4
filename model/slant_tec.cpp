#include "model/slant_tec.h"

#include "model/tec_model.h"
#include "platform/float_store.h"

namespace orvane {

SlantTecValues EvaluateSlantTec(const CoefficientSet& coefficients, const PiercePoint& pierce,
                                ModelInputs at) {
    at.latitude = StoreSingle(pierce.latitudeDeg);
    at.longitude = StoreSingle(pierce.longitudeDeg);
    const long double vertical = EvaluateTec(coefficients, LocateInputs(at));
    return {static_cast<long double>(pierce.mappingFactor) * vertical, vertical};
}

long double SlantTec(const CoefficientSet& coefficients, const PiercePoint& pierce,
                     ModelInputs at) {
    return EvaluateSlantTec(coefficients, pierce, at).slant;
}

}  // namespace orvane
