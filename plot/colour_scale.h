// A perceptually uniform colour scale (viridis: dark blue through green to yellow), readable in
// grey and by people with the common colour-vision deficiencies.
#pragma once

#include <QColor>

namespace orvane {

// The colour at `position` along the scale, 0 the low end and 1 the high end; positions outside
// 0..1 take the colour of the nearer end, and NaN the low end.
QColor ViridisColour(double position);

}  // namespace orvane
