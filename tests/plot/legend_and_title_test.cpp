// The line plot's legend covers no curve and no curve runs along the frame; titles too wide for
// a picture are fitted to it whole.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <functional>
#include <numbers>

#include "plot/line_plot.h"
#include "plot/map_picture.h"
#include "plot/painting_application.h"
#include "plot/picture_text.h"

namespace orvane {
namespace {

class PlotLayout : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite: Qt needs its application object before fonts
    // can be used to measure or paint text.
    static void SetUpTestSuite() { EnsurePaintingApplication(); }
};

// Samples y at 97 points from 0 to 24. The step of 0.25 is exact in binary, so the last x is
// exactly 24 and the curves share both ends of the axis.
LineSeries Curve(const char* name, QColor colour, const std::function<double(double)>& y) {
    LineSeries series{name, {}, {}, colour};
    for (int i = 0; i <= 96; ++i) {
        series.x.push_back(i * 0.25);
        series.y.push_back(y(i * 0.25));
    }
    return series;
}

// Half a sine wave over the curves' x range: 0 at x = 0, 1 at x = 12 and back to 0 at x = 24, but
// for rounding.
double Bump(double x) {
    return std::sin(std::numbers::pi * x / 24);
}

// A pixel of a curve: every curve of these pictures is in a saturated colour, and nothing else
// is (text, frame, grid, shade and the legend's box are grey).
bool OnACurve(const QImage& image, int x, int y) {
    // A grey has saturation 0 on a scale to 255. The low threshold also counts the pale pixels
    // where a curve's smoothed edge blends into the background.
    return image.pixelColor(x, y).hsvSaturation() > 8;
}

// The default adjust does nothing, so a case that keeps the default style can leave it out and the
// test can still call it; calling an empty std::function would throw.
struct LegendCase {
    const char* name;
    std::vector<LineSeries> series;
    std::function<void(LinePlotStyle&)> adjust = [](LinePlotStyle&) {};
};

std::vector<LegendCase> LegendCases() {
    const QColor red(220, 0, 0), blue(0, 0, 220), green(0, 160, 0), magenta(200, 0, 200),
        orange(240, 130, 0), cyan(0, 170, 200);
    // One line runs from (0, 0) to (24, 24), the other from (0, 24) to (24, 0), so between them
    // they reach all four corners of the data's range, where a legend would otherwise fit.
    auto diagonals =
        std::vector<LineSeries>{Curve("rising", red, [](double x) { return x; }),
                                Curve("falling", blue, [](double x) { return 24 - x; })};
    std::vector<LineSeries> filling;
    const QColor colours[] = {red, blue, green, magenta, orange, cyan};
    // Each wave swings between 0 and 10. The shift of 1.05 is close to a sixth of a full turn
    // (1.047), which spreads the six evenly and leaves no wide gap between them.
    for (int k = 0; k < 6; ++k)
        filling.push_back(Curve("wave", colours[k],
                                [k](double x) { return 5 + 5 * std::sin(x * 0.9 + k * 1.05); }));
    return {
        {"delays peaking in the middle, as a slant and a vertical curve",
         {Curve("vertical", red, [](double x) { return 4 + 1.2 * Bump(x); }),
          Curve("slant, elevation 20°, azimuth 180°, shell 450 km", blue,
                [](double x) { return 8.6 + 3.4 * Bump(x); })},
         [](LinePlotStyle& s) { s.yMinimum = 0.0; }},
        {"diagonals through every corner", diagonals},
        {"diagonals through every corner from 0", diagonals,
         [](LinePlotStyle& s) { s.yMinimum = 0.0; }},
        {"diagonals through every corner of a fixed range", diagonals,
         [](LinePlotStyle& s) {
             s.yMinimum = 0.0;
             // 24 is also the highest value of the diagonals, so with both ends fixed the range
             // itself has no spare height above the curves.
             s.yMaximum = 24.0;
         }},
        {"a fixed maximum under an axis along the top", diagonals,
         [](LinePlotStyle& s) {
             s.yMaximum = 24.0;
             s.topAxis = TopAxis{"local time", 3, 24, 3};
         }},
        {"flat lines along the whole width, high and low",
         {Curve("high", red, [](double) { return 10; }),
          Curve("middle", blue, [](double) { return 5; }),
          Curve("low", green, [](double) { return 0; })}},
        {"six waves filling the plot", filling, [](LinePlotStyle& s) { s.yMinimum = 0.0; }},
        {"one curve and the shade beyond its trusted range",
         {Curve("TEC", red, [](double x) { return x * x; })},
         [](LinePlotStyle& s) {
             s.yMinimum = 0.0;
             // The curve runs from 0 to 24, so the range from 4 to 20 leaves a stretch outside it
             // at either end.
             s.trustedX = TrustedXRange{4, 20, "beyond the fitted range"};
         }},
        {"the smallest picture", diagonals,
         [](LinePlotStyle& s) {
             s.width = 320;
             s.height = 200;
         }},
    };
}

// Painted with and without the legend on one layout: the pixels that differ are the legend's,
// and none of them is a pixel of a curve.
TEST_F(PlotLayout, TheLegendCoversNoCurve) {
    for (const LegendCase& c : LegendCases()) {
        LinePlotStyle style;
        style.title = "title";
        style.xLabel = "x";
        style.yLabel = "y";
        c.adjust(style);
        LinePlotLayout layout = LayOutLinePlot(c.series, style);
        // An assertion that ends the test, because the next line dereferences the optional legend
        // rectangle.
        ASSERT_TRUE(layout.legend) << c.name;
        EXPECT_TRUE(QRectF(0, 0, style.width, style.height).contains(*layout.legend)) << c.name;
        const QImage with = PaintLinePlot(c.series, style, layout);
        // Only the legend is taken out and the rest of the layout is kept. Laying the plot out
        // again could change the axis range and shift the curves, and then pixels would differ
        // that are not the legend's.
        layout.legend.reset();
        const QImage without = PaintLinePlot(c.series, style, layout);
        long legendPixels = 0, covered = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                if (with.pixel(x, y) == without.pixel(x, y)) continue;
                ++legendPixels;
                // Looked up in the picture without the legend, because in the other one the legend
                // has already painted over whatever lay beneath it. The bool adds 0 or 1.
                covered += OnACurve(without, x, y);
            }
        EXPECT_GT(legendPixels, 300) << c.name;  // the legend is drawn
        EXPECT_EQ(covered, 0) << c.name;
    }
}

// The band of pixels just inside the frame along the top (or bottom) holds no curve pixel.
long CurvePixelsAlong(const QImage& image, const QRectF& plot, bool top) {
    long count = 0;
    // Rounded to the nearest pixel row. The loop takes three rows to either side of it, seven in
    // all, so a line lying on the frame is found even if it is drawn a little above or below; the
    // columns stop short of the frame's corners.
    const int edge = static_cast<int>(std::lround(top ? plot.top() : plot.bottom()));
    for (int y = edge - 3; y <= edge + 3; ++y)
        for (int x = static_cast<int>(plot.left()) + 2; x < static_cast<int>(plot.right()) - 1; ++x)
            count += OnACurve(image, x, y);
    return count;
}

TEST_F(PlotLayout, NoCurveRunsAlongAFrameThatIsNotFixed) {
    const QColor red(220, 0, 0);
    // The peaks are chosen against round axis ends: 12 * Bump reaches 12 at x = 12, 11.97 * Bump
    // stays just below it, and 10 * Bump - 5 runs from -5 to 5. A range ending exactly there would
    // draw the curve along the frame.
    const struct {
        const char* name;
        LineSeries series;
        bool fromZero;
    } cases[] = {
        {"a top on a round number", Curve("c", red, [](double x) { return 12 * Bump(x); }), true},
        {"a top just below one", Curve("c", red, [](double x) { return 11.97 * Bump(x); }), true},
        {"both ends on round numbers", Curve("c", red, [](double x) { return 10 * Bump(x) - 5; }),
         false},
        {"a flat line", Curve("c", red, [](double) { return 4; }), false},
    };
    for (const auto& c : cases) {
        LinePlotStyle style;
        if (c.fromZero) style.yMinimum = 0.0;
        const LinePlotLayout layout = LayOutLinePlot({c.series}, style);
        const QImage image = PaintLinePlot({c.series}, style, layout);
        EXPECT_EQ(CurvePixelsAlong(image, layout.plot, true), 0) << c.name;
        // With the minimum fixed at 0 the curves start and end on the bottom edge by request, so
        // that edge is checked only where the layout chose it.
        if (!c.fromZero) {
            EXPECT_EQ(CurvePixelsAlong(image, layout.plot, false), 0) << c.name;
        }
    }
}

// QString reads a char string as UTF-8, so an escape such as the one for the minus sign counts as
// one character when the title is measured and split.
const char* const kLongTitle =
    "Model \u2212 observed on CODE's map codg0080.20i, 2020-01-08 12:00 UT, F10.7 effective "
    "(latitude form), 60.2640 \u2212 0.014635 \u00B7 modip + 0.0025075 \u00B7 modip\u00B2 "
    "over \u221268.80\u00B0 to 68.51\u00B0 modip";

TEST_F(PlotLayout, TitlesAreFittedWhole) {
    const QString aLittleTooWide =
        "Pierce points 06:00 to 21:30 UT over TEC on 2023-06-15 at 9 h UT, F10.7 170 (81-day mean)";
    const struct {
        const char* name;
        QString title;
        double width;
        int lines;  // 0: more than one
        bool fullSize;
    } cases[] = {
        {"a short title", "TEC at 45° N", 900, 1, true},
        {"a title a little too wide, made smaller", aLittleTooWide, 850, 1, false},
        {"a title half as wide again, wrapped at full size", aLittleTooWide, 600, 2, true},
        {"a long title, wrapped and made smaller", kLongTitle, 980, 0, false},
        {"a long title in a narrow box", kLongTitle, 300, 0, false},
        {"one word wider than the box", QString(60, 'W'), 200, 0, false},
        {"no title", "", 900, 0, true},
    };
    const int wanted = 19;
    const double height = 52;
    for (const auto& c : cases) {
        const TitleLines fitted = FitTitle(c.title, wanted, c.width, height);
        // Compares two truth values, so a title shrunk without need fails just as one that should
        // have shrunk and did not.
        EXPECT_EQ(fitted.pixelSize == wanted, c.fullSize) << c.name << ": " << fitted.pixelSize;
        // Whole-number division: 19 / 2 is 9, the smallest size accepted.
        EXPECT_GE(fitted.pixelSize, wanted / 2) << c.name;
        if (c.lines > 0) {
            // An exact count is checked here and "more than one" below; for the empty title
            // neither applies, and the number of lines is left open.
            EXPECT_EQ(fitted.lines.size(), c.lines) << c.name;
        } else if (!c.title.isEmpty()) {
            EXPECT_GT(fitted.lines.size(), 1) << c.name;
        }
        // Measured at the size FitTitle settled on, since widths at the wanted size would be too
        // large for a title that was made smaller.
        const QFontMetricsF metrics(PictureFont(fitted.pixelSize, true));
        QString joined;
        for (const QString& line : fitted.lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), c.width)
                << c.name << ": " << line.toStdString();
            // Spaces are dropped on both sides of the comparison because a wrapped title may lose
            // the one at a break. The copy is needed since remove() changes the string it is
            // called on.
            joined += QString(line).remove(' ');
        }
        // Every character, in order.
        EXPECT_EQ(joined.toStdString(), QString(c.title).remove(' ').toStdString()) << c.name;
    }
}

// Dark pixels of the title's band in the leftmost and rightmost columns: a title cut off at the
// picture's sides has them.
long DarkPixelsAtTheSides(const QImage& image, int band) {
    // The threshold of 200 is looser than the 128 of DarkPixels, so that the grey fringe of a cut
    // letter counts here as well.
    long count = 0;
    for (int y = 0; y < band; ++y)
        for (const int x : {0, 1, 2, image.width() - 3, image.width() - 2, image.width() - 1})
            count += image.pixelColor(x, y).lightness() < 200;
    return count;
}

long DarkPixels(const QImage& image, int band) {
    long count = 0;
    for (int y = 0; y < band; ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y).lightness() < 128;
    return count;
}

TEST_F(PlotLayout, ALongTitleShowsWholeOnMapsAndPlots) {
    MapPictureStyle map;
    map.title = kLongTitle;
    // Three latitudes by three longitudes with nine values, stored row by row: a small valid grid,
    // as only the title matters here.
    LatLonGrid grid{{90, 0, -90}, {-180, 0, 180}, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    const QImage mapImage = DrawLatLonMap(grid, map);
    EXPECT_EQ(DarkPixelsAtTheSides(mapImage, 88), 0);  // the band above the map
    // Without this check a picture with no title at all would pass the one before it.
    EXPECT_GT(DarkPixels(mapImage, 88), 1000);

    LinePlotStyle plot;
    plot.title = kLongTitle;
    const QImage plotImage = DrawLinePlot({Curve("c", Qt::red, Bump)}, plot);
    EXPECT_EQ(DarkPixelsAtTheSides(plotImage, 54), 0);  // the band above the plot
    // As for the map, enough dark pixels must be there to show that the title was painted.
    EXPECT_GT(DarkPixels(plotImage, 54), 1000);
}

}  // namespace
}  // namespace orvane
