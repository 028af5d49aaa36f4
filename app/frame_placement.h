// Where a window's frame opens on a screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace orvane {

// The top-left corner for a frame of `frameSize` that is meant to open at `designedPosition`:
// that position where the whole frame lies within `available` (the screen's area without its
// panels), otherwise the nearest one that keeps it there. Along an axis where the frame is larger
// than the area, the frame starts at the area's start, so that its caption stays reachable.
QPoint FramePositionOnScreen(const QPoint& designedPosition, const QSize& frameSize,
                             const QRect& available);

}  // namespace orvane
