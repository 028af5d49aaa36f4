/*
 * Checks FramePositionOnScreen against a table of screens. A frame that would stick out is moved
 * just far enough to lie in the available area, and one larger than the area starts at its left or
 * top edge.
 */
#include "app/frame_placement.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>
#include <QSize>

namespace orvane {
namespace {

struct PlacementCase {
    const char* name;
    QPoint designed;
    QSize frame;
    QRect available;
    QPoint expected;
};

// The window's frame at 96 logical pixels per inch is 402 x 486 at (387, 153).
constexpr QSize kFrame{402, 486};
constexpr QPoint kDesigned{387, 153};

// Each axis is settled on its own. On a 960 x 540 screen the lowest possible top is 540 - 486 =
// 54, while x stays 387 because 387 + 402 = 789 fits. On the screen to the left, the right edge is
// at -1280 + 1280 = 0, so x becomes 0 - 402 = -402. Where the height of 486 exceeds 400, the top
// edge wins and y is 20.
const PlacementCase kCases[] = {
    {"fits: kept", kDesigned, kFrame, QRect(0, 0, 1280, 1024), kDesigned},
    {"fits exactly: kept", kDesigned, kFrame, QRect(387, 153, 402, 486), kDesigned},
    {"1920 x 1080 at 200 %: moved up", kDesigned, kFrame, QRect(0, 0, 960, 540), {387, 54}},
    {"1280 x 720 at 125 % with a bottom panel: moved up",
     kDesigned,
     kFrame,
     QRect(0, 0, 1024, 548),
     {387, 62}},
    {"narrow screen: moved left", kDesigned, kFrame, QRect(0, 0, 700, 800), {298, 153}},
    {"panel on the left and at the top: moved right and down",
     {10, 5},
     kFrame,
     QRect(64, 32, 1216, 992),
     {64, 32}},
    {"second screen to the left of the primary",
     kDesigned,
     kFrame,
     QRect(-1280, 0, 1280, 1024),
     {-402, 153}},
    {"higher than the screen: starts at its top",
     kDesigned,
     kFrame,
     QRect(0, 20, 800, 400),
     {387, 20}},
    {"larger than the screen: starts at its top-left corner",
     kDesigned,
     kFrame,
     QRect(0, 0, 320, 240),
     {0, 0}},
};

TEST(FramePositionOnScreen, KeepsTheDesignedPlaceWhereTheFrameFitsAndMovesItOntoTheScreenElse) {
    for (const PlacementCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const QPoint placed = FramePositionOnScreen(c.designed, c.frame, c.available);
        EXPECT_EQ(placed, c.expected);
        // Where the frame is not larger than the area, all of it is there.
        if (c.frame.width() <= c.available.width() && c.frame.height() <= c.available.height()) {
            EXPECT_TRUE(c.available.contains(QRect(placed, c.frame)));
        }
    }
}

}  // namespace
}  // namespace orvane
