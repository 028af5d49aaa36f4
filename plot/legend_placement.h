// Where a plot's legend covers none of its curves: the curves as lines of pixels, and whether a
// box keeps clear of them.
#pragma once

#include <QPointF>
#include <QRectF>
#include <vector>

namespace orvane {

// A curve in pixels: its unbroken pieces, each a run of points joined by straight lines.
using PixelCurve = std::vector<std::vector<QPointF>>;

// Whether any line of any curve comes within `clearance` pixels of `box`.
bool TouchesAnyCurve(const std::vector<PixelCurve>& curves, const QRectF& box, double clearance);

// The corners of `area` at which a box of `size` is tried, `inset` pixels in from both edges:
// top right, top left, bottom right, bottom left.
std::vector<QRectF> CornerBoxes(const QRectF& area, QSizeF size, double inset);

}  // namespace orvane
