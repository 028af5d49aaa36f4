// TEC along a receiver's line of sight: the mapping factor of the thin shell times the model's
// vertical TEC at the pierce point, at the same time and F10.7.
#pragma once

#include "model/coefficients.h"
#include "model/grid_position.h"
#include "model/line_of_sight.h"

namespace orvane {

struct SlantTecValues {
    long double slant = 0;     // M * vertical
    long double vertical = 0;  // the model at the pierce point
};

// STEC = M * VTEC in extended precision, VTEC evaluated at the pierce point's latitude and
// longitude rounded to 32-bit floats as the window's inputs are; `at` gives UT, month, day and
// F10.7 (its latitude and longitude are not used).
SlantTecValues EvaluateSlantTec(const CoefficientSet& coefficients, const PiercePoint& pierce,
                                ModelInputs at);

// The slant value alone.
long double SlantTec(const CoefficientSet& coefficients, const PiercePoint& pierce, ModelInputs at);

}  // namespace orvane
