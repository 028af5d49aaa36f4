#include "plot/legend_placement.h"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

// Whether the segment from a to b meets the box (Liang-Barsky clipping: the segment's parameter
// interval inside each pair of edges, intersected).
bool SegmentMeetsBox(QPointF a, QPointF b, const QRectF& box) {
    double enter = 0, leave = 1;
    const double d[2] = {b.x() - a.x(), b.y() - a.y()};
    const double start[2] = {a.x(), a.y()};
    const double low[2] = {box.left(), box.top()};
    const double high[2] = {box.right(), box.bottom()};
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0) {
            if (start[axis] < low[axis] || start[axis] > high[axis]) return false;
            continue;
        }
        double t0 = (low[axis] - start[axis]) / d[axis];
        double t1 = (high[axis] - start[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace

bool TouchesAnyCurve(const std::vector<PixelCurve>& curves, const QRectF& box, double clearance) {
    const QRectF zone = box.adjusted(-clearance, -clearance, clearance, clearance);
    for (const PixelCurve& curve : curves)
        for (const std::vector<QPointF>& piece : curve) {
            if (piece.size() == 1 && zone.contains(piece.front())) return true;
            for (std::size_t i = 1; i < piece.size(); ++i)
                if (SegmentMeetsBox(piece[i - 1], piece[i], zone)) return true;
        }
    return false;
}

std::vector<QRectF> CornerBoxes(const QRectF& area, QSizeF size, double inset) {
    const double left = area.left() + inset, right = area.right() - inset - size.width();
    const double top = area.top() + inset, bottom = area.bottom() - inset - size.height();
    return {QRectF(QPointF(right, top), size), QRectF(QPointF(left, top), size),
            QRectF(QPointF(right, bottom), size), QRectF(QPointF(left, bottom), size)};
}

}  // namespace orvane
