// Weights that steer the least-squares fit towards a small typical relative error.
//
// Plain least squares in TECU cares little about low TEC (night, low solar flux), where the
// relative error is largest. Mixed into it, a Geman-McClure term in the relative error
// r = |error| / max(TEC, c) with width tau favours points that are within about tau of IRI
// or close to it, and gives up on those that cannot get there. Re-weighted least squares
// minimises that mixed objective: each point's squared error gets the weight
//     (1 + lambda g) / (1 + lambda),   g = (min(1, c / TEC))^2 (tau^2 / (r^2 + tau^2))^2,
// which lies in [1 / (1 + lambda), 1], so the fit's majorise-minimise steps stay valid.
#pragma once

#include <vector>

namespace orvane::fit {

// The defaults trade about 0.12 TECU of RMS for a median relative error about 1 point lower on
// the IRI grid's held-out slices, without the floor (measured; see data/README.md).
struct RelativeEmphasis {
    double strength = 80;   // lambda; 0 leaves every weight at 1
    double width = 0.12;    // tau, relative
    double floorTec = 10;   // c, TECU: below it the relative error counts as if TEC were c
    int firstSweep = 2000;  // the sweep from which the weights follow the model
};

// Weight of one point whose model value (before the clamp at zero) is `model`.
double RelativeEmphasisWeight(double model, double tec, const RelativeEmphasis& emphasis);

// `base` multiplied point by point by the emphasis weights of `model` against `tec`.
std::vector<double> EmphasisedWeights(const std::vector<double>& base,
                                      const std::vector<double>& model,
                                      const std::vector<double>& tec,
                                      const RelativeEmphasis& emphasis);

}  // namespace orvane::fit
