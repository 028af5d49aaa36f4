// Colour scales for pictures of values: a perceptually uniform sequential scale (viridis: dark
// blue through green to yellow), readable in grey and by people with the common colour-vision
// deficiencies, and a diverging one for signed values.
#pragma once

#include <QColor>

namespace orvane {

// The colour at `position` along the scale, 0 the low end and 1 the high end; positions outside
// 0..1 take the colour of the nearer end, and NaN the low end.
QColor ViridisColour(double position);

// A diverging scale for signed quantities such as differences: blue below the middle, light grey
// at it, red above. Same conventions for positions as ViridisColour.
QColor CoolWarmColour(double position);

enum class ColourScale { kSequential, kDiverging };

QColor ScaleColour(ColourScale scale, double position);

}  // namespace orvane
