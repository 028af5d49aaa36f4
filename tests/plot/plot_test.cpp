#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/exceptions.h"
#include "plot/axis_ticks.h"
#include "plot/coastlines.h"
#include "plot/colour_scale.h"
#include "plot/line_plot.h"
#include "plot/map_picture.h"
#include "plot/painting_application.h"
#include "plot/png.h"

namespace orvane {
namespace {

class Plot : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsurePaintingApplication(); }
};

// Relative luminance of an sRGB colour.
double Luminance(const QColor& c) {
    auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

TEST_F(Plot, ColourScaleRunsFromDarkToLightWithoutSteps) {
    EXPECT_EQ(ViridisColour(0.0), QColor(0x44, 0x01, 0x54));
    EXPECT_EQ(ViridisColour(1.0), QColor(0xfd, 0xe7, 0x25));
    EXPECT_EQ(ViridisColour(-3.0), ViridisColour(0.0));
    EXPECT_EQ(ViridisColour(7.0), ViridisColour(1.0));
    EXPECT_EQ(ViridisColour(std::numeric_limits<double>::quiet_NaN()), ViridisColour(0.0));
    double previous = -1;
    for (int i = 0; i <= 100; ++i) {
        const double luminance = Luminance(ViridisColour(i / 100.0));
        EXPECT_GT(luminance, previous)
            << i;  // lightness rises steadily: the order reads in grey too
        previous = luminance;
    }
}

// Signed values: the middle is the lightest colour and lightness falls evenly towards both ends,
// so equal differences of either sign read alike; blue below the middle, red above.
TEST_F(Plot, DivergingScaleIsSymmetricAboutItsMiddle) {
    const double middle = Luminance(CoolWarmColour(0.5));
    for (int i = 1; i <= 50; ++i) {
        const double below = Luminance(CoolWarmColour(0.5 - i / 100.0));
        const double above = Luminance(CoolWarmColour(0.5 + i / 100.0));
        EXPECT_LT(below, middle) << i;
        EXPECT_LT(above, middle) << i;
        EXPECT_NEAR(below, above, 0.05) << i;
    }
    EXPECT_GT(CoolWarmColour(0.0).blue(), CoolWarmColour(0.0).red());
    EXPECT_GT(CoolWarmColour(1.0).red(), CoolWarmColour(1.0).blue());
    EXPECT_EQ(ScaleColour(ColourScale::kDiverging, 0.25), CoolWarmColour(0.25));
    EXPECT_EQ(ScaleColour(ColourScale::kSequential, 0.25), ViridisColour(0.25));
}

TEST_F(Plot, TicksAreRoundNumbersInsideTheRange) {
    struct Case {
        double low, high;
        int wanted;
        double step;
        std::vector<double> values;
    };
    const Case cases[] = {
        {0, 24, 8, 5, {0, 5, 10, 15, 20}},
        {-87.5, 87.5, 6, 50, {-50, 0, 50}},
        {3.2, 3.9, 5, 0.2, {3.2, 3.4, 3.6, 3.8}},
        {7, 7, 5, 1, {7}},
    };
    for (const Case& c : cases) {
        const AxisTicks ticks = RoundTicks(c.low, c.high, c.wanted);
        EXPECT_DOUBLE_EQ(ticks.step, c.step) << c.low << ".." << c.high;
        ASSERT_EQ(ticks.values.size(), c.values.size()) << c.low << ".." << c.high;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_NEAR(ticks.values[i], c.values[i], 1e-12);
    }
    EXPECT_EQ(TickLabel(0.25, 0.05), "0.25");
    EXPECT_EQ(TickLabel(-5, 5), QString(QChar(0x2212)) + "5");
    EXPECT_EQ(TickLabel(-1e-17, 0.5), "0.0");  // not "−0.0"
    EXPECT_EQ(TickLabel(2.5e-15, 5e-16), "2.5e-15");
}

// Bounds close together at a large magnitude, far apart, or at the ends of the double range:
// a few ticks, ascending, inside the range, and a widened range that is finite and covers it.
// (A tick counter that ran past 2^53 once never ended here.)
TEST_F(Plot, TicksStayFewForAnyFiniteBounds) {
    constexpr double kMax = std::numeric_limits<double>::max();
    constexpr double kTiny = std::numeric_limits<double>::denorm_min();
    const struct {
        double low, high;
    } cases[] = {
        {1e16, 1e16 + 2},
        {1e17, 1e17 + 16},
        {1e300, 1.0000000000000002e300},
        {-1e300, -0.9999999999999999e300},
        {-kMax, kMax},
        {kMax / 2, kMax},
        {0, kTiny},
        {-kTiny, kTiny},
        {1, std::nextafter(1.0, 2.0)},
        {0, 1e-310},
    };
    for (const auto& c : cases) {
        for (const int wanted : {1, 6, 8}) {
            const AxisTicks ticks = RoundTicks(c.low, c.high, wanted);
            ASSERT_FALSE(ticks.values.empty()) << c.low << ".." << c.high;
            EXPECT_LE(ticks.values.size(), 2u * static_cast<unsigned>(wanted) + 2)
                << c.low << ".." << c.high;
            EXPECT_TRUE(std::isfinite(ticks.step) && ticks.step > 0) << ticks.step;
            for (std::size_t i = 0; i < ticks.values.size(); ++i) {
                EXPECT_TRUE(std::isfinite(ticks.values[i]));
                EXPECT_GE(ticks.values[i], c.low);
                EXPECT_LE(ticks.values[i], c.high);
                if (i > 0) {
                    EXPECT_GT(ticks.values[i], ticks.values[i - 1]);
                }
            }
            double low = c.low, high = c.high;
            WidenToTicks(low, high, wanted);
            EXPECT_TRUE(std::isfinite(low) && std::isfinite(high)) << c.low << ".." << c.high;
            // Covered but for the rounding of the widened ends, a billionth of the range or an
            // ulp or two at the bounds' magnitude.
            const double magnitude = std::max(std::fabs(c.low), std::fabs(c.high));
            const double slack = std::max((high / 2 - low / 2) * 1e-9,
                                          2 * (magnitude - std::nextafter(magnitude, 0.0)));
            EXPECT_LE(low, c.low + slack) << c.low << ".." << c.high;
            EXPECT_GE(high, c.high - slack) << c.low << ".." << c.high;
        }
        EXPECT_LE(StepMultiples(c.low, c.high, (c.high - c.low) / 1e6).size(), kMaxStepMultiples);
    }
    // A range of one value, or one that rounds to one value, rises by at least a step that
    // counts at its magnitude.
    for (const double value : {0.0, 5.0, 1e17, -1e300, kMax, -kMax}) {
        double low = value, high = value;
        MakeRising(low, high);
        EXPECT_GT(high, low) << value;
        EXPECT_TRUE(std::isfinite(high - low)) << value;
    }
}

LatLonGrid RampGrid(double scale) {
    LatLonGrid grid;
    for (double lat = 90; lat >= -90; lat -= 10) grid.latitudes.push_back(lat);
    for (double lon = -180; lon <= 180; lon += 20) grid.longitudes.push_back(lon);
    for (double lat : grid.latitudes)
        for (double lon : grid.longitudes) grid.values.push_back(scale * (lon + 180) + lat);
    return grid;
}

long CountDifferentPixels(const QImage& a, const QImage& b) {
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

// Pictures on such ranges are drawn, fixed at both ends or at one, as map and as line plot.
TEST_F(Plot, PicturesTakeAnyFiniteRange) {
    const struct {
        double low, high;
    } cases[] = {
        {1e16, 1e16 + 2},
        {1e300, 1.0000000000000002e300},
        {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
    };
    for (const auto& c : cases) {
        MapPictureStyle style;
        style.minimum = c.low;
        style.maximum = c.high;
        EXPECT_EQ(DrawLatLonMap(RampGrid(1.0), style).width(), style.width) << c.low;
        style.maximum.reset();
        EXPECT_EQ(DrawLatLonMap(RampGrid(1.0), style).width(), style.width) << c.low;
        LinePlotStyle plot;
        plot.yMinimum = c.low;
        plot.yMaximum = c.high;
        EXPECT_FALSE(DrawLinePlot({{"line", {0, 1}, {c.low, c.high}, {}}}, plot).isNull()) << c.low;
        EXPECT_FALSE(DrawLinePlot({{"flat", {c.low, c.high}, {c.low, c.low}, {}}}, {}).isNull())
            << c.low;
    }
}

TEST_F(Plot, MapHasTheRequestedSizeAndFollowsTheData) {
    MapPictureStyle style;
    style.title = "ramp";
    style.valueLabel = "value";
    style.width = 800;
    style.height = 440;
    const QImage ramp = DrawLatLonMap(RampGrid(1.0), style);
    EXPECT_EQ(ramp.size(), QSize(800, 440));
    const QImage reversed = DrawLatLonMap(RampGrid(-1.0), style);
    EXPECT_GT(CountDifferentPixels(ramp, reversed), 800 * 440 / 4);

    // With the colour range fixed, the east of the rising ramp is the light end of the scale,
    // the west the dark end; a row through the middle shows it.
    style.minimum = -90;
    style.maximum = 450;
    const QImage fixed = DrawLatLonMap(RampGrid(1.0), style);
    int darkest = -1, lightest = -1;
    double low = 2, high = -1;
    const int y = 440 / 2 + 7;       // off the equator's graticule line
    for (int x = 0; x < 600; ++x) {  // the map, left of the colour bar
        const QColor c = fixed.pixelColor(x, y);
        if (c == Qt::white || c == Qt::black || c.saturation() < 60)
            continue;  // margins, frame, lines
        const double luminance = Luminance(c);
        if (luminance < low) low = luminance, darkest = x;
        if (luminance > high) high = luminance, lightest = x;
    }
    EXPECT_LT(darkest, lightest);
}

// A map of one value (TEC clamped to zero everywhere) keeps the colour range's asked-for
// minimum: the value is drawn in the scale's first colour, not in the middle of a range widened
// both ways.
TEST_F(Plot, AOneValuePictureKeepsTheAskedForMinimum) {
    LatLonGrid zeros = RampGrid(1.0);
    std::fill(zeros.values.begin(), zeros.values.end(), 0.0);
    MapPictureStyle style;
    style.minimum = 0.0;
    const QImage map = DrawLatLonMap(zeros, style);
    const QColor first = ViridisColour(0.0);
    long firstColour = 0;
    for (int x = 0; x < map.width() * 3 / 4; ++x)  // the map, left of the colour bar
        firstColour += map.pixelColor(x, map.height() / 2 + 7) == first;
    EXPECT_GT(firstColour, map.width() / 4);
}

TEST_F(Plot, MapRejectsGridsItCannotDraw) {
    LatLonGrid grid = RampGrid(1.0);
    grid.values.pop_back();
    EXPECT_THROW(DrawLatLonMap(grid, {}), Exception);
    grid = RampGrid(1.0);
    std::swap(grid.longitudes[3], grid.longitudes[4]);
    EXPECT_THROW(DrawLatLonMap(grid, {}), Exception);
    MapPictureStyle tiny;
    tiny.width = 100;
    EXPECT_THROW(DrawLatLonMap(RampGrid(1.0), tiny), Exception);
}

// Two maps whose values agree in the west and differ in the east: on one fixed colour range the
// west is drawn alike, each on its own range it is not.
TEST_F(Plot, AFixedRangeGivesEqualValuesEqualColours) {
    const LatLonGrid west = RampGrid(1.0);
    LatLonGrid east = west;
    for (std::size_t row = 0; row < east.latitudes.size(); ++row)
        for (std::size_t column = 0; column < east.longitudes.size(); ++column)
            if (east.longitudes[column] > 0)
                east.values[row * east.longitudes.size() + column] *= 3;
    MapPictureStyle style;
    const QImage ownA = DrawLatLonMap(west, style), ownB = DrawLatLonMap(east, style);
    style.minimum = -90;
    style.maximum = 1350;
    const QImage fixedA = DrawLatLonMap(west, style), fixedB = DrawLatLonMap(east, style);
    const QRect westOfMap(80, 100, 350, 460);  // longitudes -176 to -48
    EXPECT_EQ(fixedA.copy(westOfMap), fixedB.copy(westOfMap));
    EXPECT_NE(ownA.copy(westOfMap), ownB.copy(westOfMap));
    EXPECT_NE(fixedA.copy(700, 100, 300, 460), fixedB.copy(700, 100, 300, 460));

    // A series shares the automatic range of all its maps when each covers the others' extremes.
    MapPictureStyle series;
    series.rangeIncludes = {*std::max_element(east.values.begin(), east.values.end())};
    EXPECT_EQ(DrawLatLonMap(west, series).copy(westOfMap), ownB.copy(westOfMap));

    style.maximum = -90;
    EXPECT_THROW(DrawLatLonMap(west, style), Exception);
}

// Signed values on a range centred on zero: zero is the diverging scale's middle colour.
TEST_F(Plot, ACentredRangePutsZeroInTheMiddle) {
    LatLonGrid grid = RampGrid(1.0);
    for (double& value : grid.values) value = value / 10 - 5;  // -14 to 40
    MapPictureStyle style;
    style.colours = ColourScale::kDiverging;
    style.centredOnZero = true;
    style.smooth = false;
    const QImage map = DrawLatLonMap(grid, style);
    // value = ((lon + 180) + lat) / 10 - 5 is 0 at the node 10N 140W, drawn as a flat cell.
    const QColor middle = CoolWarmColour(0.5);
    const int x = static_cast<int>(70 + 40.0 / 360 * 980) + 2;
    const int y = static_cast<int>(90 + 80.0 / 180 * 490) + 2;
    EXPECT_EQ(map.pixelColor(x, y), middle);
    // The largest value, 40, is the red end; the lowest, -14, is far from the blue end.
    EXPECT_EQ(map.pixelColor(1045, 95), CoolWarmColour(1.0));
    EXPECT_NE(map.pixelColor(75, 575), CoolWarmColour(0.0));
}

TEST_F(Plot, CoastlinesAreParsedAndRefusedWithTheLine) {
    const std::vector<GeoPolyline> lines =
        ParseCoastlines("# comment\n>\n-5.5 36\n-5 35.5\r\n>\n 10 20 \n\n11\t21\n", "t");
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), 2u);
    EXPECT_EQ(lines[0][1].longitude, -5);
    EXPECT_EQ(lines[0][1].latitude, 35.5);
    EXPECT_EQ(lines[1][1].longitude, 11);
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"1 2\n", "Coastline file 't', line 1: a point before the first '>'"},
        {">\n1 2\n3\n", "line 3: '3' is not a longitude and a latitude"},
        {">\n1 2\n3 4 5\n", "line 3: '3 4 5' is not"},
        {">\n1 2\n3 x\n", "line 3: '3 x' is not"},
        {">\n1 2\nnan 4\n", "line 3: 'nan 4' is not"},
        {">\n1 2\n181 4\n", "line 3: '181 4' lies outside"},
        {">\n1 2\n1 -91\n", "lies outside"},
        {">\n1 2\n3 4\n>\n1 2\n>\n", "line 6: the polyline before this line has fewer than two"},
        {">\n1 2\n", "fewer than two points"},
        {"# nothing\n", "Coastline file 't' holds no polyline"},
    };
    for (const auto& c : cases) {
        EXPECT_THAT([&] { ParseCoastlines(c.text, "t"); },
                    testing::ThrowsMessage<Exception>(testing::HasSubstr(c.message)))
            << c.text;
    }
}

TEST_F(Plot, MapMarksPointsAndDrawsLines) {
    LatLonGrid grid = RampGrid(0.0);
    std::fill(grid.values.begin(), grid.values.end(), 1.0);
    MapPictureStyle style;
    const QImage plain = DrawLatLonMap(grid, style);
    style.markers = {{100, -45}};
    // The second line steps across the seam: it is not drawn the long way round.
    style.coastlines = {{{-170, 80}, {-100, 80}}, {{170, -10}, {-170, -10}}};
    const QImage drawn = DrawLatLonMap(grid, style);
    auto at = [](double lon, double lat) {
        return QPoint(static_cast<int>(70 + (lon + 180) / 360 * 980),
                      static_cast<int>(90 + (90 - lat) / 180 * 490));
    };
    EXPECT_EQ(drawn.pixelColor(at(100, -45)), QColor(Qt::white));
    EXPECT_NE(drawn.pixelColor(at(-135, 80)), plain.pixelColor(at(-135, 80)));
    for (double lon = -175; lon <= 175; lon += 5)
        EXPECT_EQ(drawn.pixelColor(at(lon, -10)), plain.pixelColor(at(lon, -10))) << lon;
}

TEST_F(Plot, LinePlotFollowsTheData) {
    LinePlotStyle style;
    style.title = "sine";
    style.xLabel = "x";
    style.yLabel = "y";
    LineSeries sine{"sin", {}, {}, {}};
    LineSeries cosine{"cos", {}, {}, {}};
    for (int i = 0; i <= 96; ++i) {
        sine.x.push_back(i * 0.25);
        sine.y.push_back(std::sin(i * 0.1));
        cosine.x.push_back(i * 0.25);
        cosine.y.push_back(std::cos(i * 0.1));
    }
    const QImage one = DrawLinePlot({sine}, style);
    EXPECT_EQ(one.size(), QSize(1000, 560));
    const QImage other = DrawLinePlot({cosine}, style);
    EXPECT_GT(CountDifferentPixels(one, other), 500);
    const QImage both = DrawLinePlot({sine, cosine}, style);
    EXPECT_GT(CountDifferentPixels(one, both), 500);

    // Named ticks and an axis along the top change the picture, not its size.
    LinePlotStyle named = style;
    named.xTicks = {{0, "start"}, {12, "middle"}, {24, "end"}};
    named.topAxis = TopAxis{"local time", 3.5, 24, 3};
    const QImage labelled = DrawLinePlot({sine}, named);
    EXPECT_EQ(labelled.size(), one.size());
    EXPECT_GT(CountDifferentPixels(one, labelled), 500);

    EXPECT_THROW(DrawLinePlot({}, style), Exception);
    LineSeries uneven = sine;
    uneven.y.pop_back();
    EXPECT_THROW(DrawLinePlot({uneven}, style), Exception);
}

TEST_F(Plot, PngBytesDecodeToThePicture) {
    const QImage map = DrawLatLonMap(RampGrid(1.0), {});
    const QByteArray png = EncodePng(map);
    ASSERT_GT(png.size(), 8);
    EXPECT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    const QImage decoded = QImage::fromData(png, "PNG");
    ASSERT_EQ(decoded.size(), map.size());
    EXPECT_EQ(CountDifferentPixels(decoded.convertToFormat(map.format()), map), 0);
    EXPECT_THROW(EncodePng(QImage()), Exception);
}

}  // namespace
}  // namespace orvane
