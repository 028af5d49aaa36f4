#include "fit/relative_emphasis.h"

#include <algorithm>
#include <cmath>

namespace orvane::fit {

double RelativeEmphasisWeight(double model, double tec, const RelativeEmphasis& emphasis) {
    if (emphasis.strength <= 0) return 1;
    const double scale = std::max(tec, emphasis.floorTec);
    const double relative = (std::max(model, 0.0) - tec) / scale;
    const double tau2 = emphasis.width * emphasis.width;
    const double closeness = tau2 / (relative * relative + tau2);
    const double lowTec = emphasis.floorTec / scale;
    const double g = lowTec * lowTec * closeness * closeness;
    return (1 + emphasis.strength * g) / (1 + emphasis.strength);
}

std::vector<double> EmphasisedWeights(const std::vector<double>& base,
                                      const std::vector<double>& model,
                                      const std::vector<double>& tec,
                                      const RelativeEmphasis& emphasis) {
    std::vector<double> weights(base.size());
    for (std::size_t i = 0; i < base.size(); ++i)
        weights[i] = base[i] * RelativeEmphasisWeight(model[i], tec[i], emphasis);
    return weights;
}

}  // namespace orvane::fit
