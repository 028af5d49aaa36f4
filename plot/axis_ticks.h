// Tick positions and labels for plot axes and colour bars: round numbers (1, 2 or 5 times a
// power of ten) that cover a range.
#pragma once

#include <QString>
#include <vector>

namespace orvane {

struct AxisTicks {
    double step = 1;
    std::vector<double> values;  // the ticks inside [low, high], ascending
};

// About `wanted` ticks inside [low, high]. A range of zero width or a non-finite bound gives the
// single tick `low` (or none when `low` is not finite).
AxisTicks RoundTicks(double low, double high, int wanted);

// The range widened outwards to whole multiples of the tick step, for axes that start and end
// on a tick. An empty range is widened around its value.
void WidenToTicks(double& low, double& high, int wanted);

// A tick label with as many decimals as the step needs ("0.25", "10", "-5"), with a true minus.
QString TickLabel(double value, double step);

}  // namespace orvane
