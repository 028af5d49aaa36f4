#include "app/frame_placement.h"

#include <algorithm>

namespace orvane {

namespace {

// The start of a span of `length` that is meant to begin at `designed` and has to lie within
// [areaStart, areaStart + areaLength); a span longer than the area begins at its start.
int SpanStartWithin(int designed, int length, int areaStart, int areaLength) {
    const int lastStart = areaStart + areaLength - length;
    return std::max(areaStart, std::min(designed, lastStart));
}

}  // namespace

QPoint FramePositionOnScreen(const QPoint& designedPosition, const QSize& frameSize,
                             const QRect& available) {
    return {
        SpanStartWithin(designedPosition.x(), frameSize.width(), available.x(), available.width()),
        SpanStartWithin(designedPosition.y(), frameSize.height(), available.y(),
                        available.height())};
}

}  // namespace orvane
