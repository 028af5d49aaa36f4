/*
 * Turns values at the nodes of a latitude/longitude grid into a finished picture. The inputs are
 * checked first, because the later steps divide by axis spans and index without tests. Then a
 * colour range and a pixel layout are derived, each pixel is coloured from the nodes around it,
 * and outlines, graticule, markers, colour bar and title are painted on top. A whole grid and a
 * grid fed row by row meet in the same drawing function. The row-wise path runs the pixel-to-node
 * lookup beforehand, to learn which nodes to store, so both paths must share the layout and lookup
 * code.
 */
#include "plot/map_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/exceptions.h"
#include "plot/axis_ticks.h"
#include "plot/colour_scale.h"
#include "plot/picture_text.h"

namespace orvane {

namespace {

constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 200;

// The first two nodes set the direction and each later step must follow it. Equal neighbours fail
// in either direction, and so does NaN, because the comparisons are negated.
bool StrictlyMonotonic(const std::vector<double>& axis) {
    if (axis.size() < 2) return false;
    const bool ascending = axis[1] > axis[0];
    for (std::size_t i = 1; i < axis.size(); ++i) {
        if (!std::isfinite(axis[i]) ||
            (ascending ? !(axis[i] > axis[i - 1]) : !(axis[i] < axis[i - 1])))
            return false;
    }
    // The loop tests finiteness from the second node on. An infinite first node, as in -inf, 0,
    // 10, passes every comparison and is caught here.
    return std::isfinite(axis[0]);
}

void CheckAxes(const std::vector<double>& latitudes, const std::vector<double>& longitudes) {
    if (!StrictlyMonotonic(latitudes) || !StrictlyMonotonic(longitudes))
        throw Exception(
            "a map needs at least two latitudes and two longitudes, each strictly ascending or "
            "descending");
}

[[noreturn]] void RaiseValueCountError() {
    throw Exception("the map's values do not match its latitudes and longitudes");
}

void CheckStyle(const MapPictureStyle& style) {
    if (style.width < kMinimumWidth || style.height < kMinimumHeight)
        throw Exception("a map picture needs at least 320 x 200 pixels");
    // Tested only when both bounds are given; written as a negated less-than, it also turns away
    // NaN. A single bound is not compared with the data here.
    if (style.minimum && style.maximum && !(*style.minimum < *style.maximum))
        throw Exception("a map's colour range needs a minimum below its maximum");
}

// Where a coordinate falls along an axis: the node pair around it and the weight of the second.
struct AxisPlace {
    std::size_t lower = 0;
    double weight = 0;
};

// Finds the first node past the value and takes the one before it as the lower. On the axis 0, 10,
// 20 the value 12 gives lower 1 and weight 0.2; on 20, 10, 0 it gives lower 0 and weight (12 - 20)
// / (10 - 20) = 0.8. "Lower" therefore means the smaller index, not the smaller coordinate.
AxisPlace PlaceOnAxis(const std::vector<double>& axis, double value) {
    const bool ascending = axis[1] > axis[0];
    const double first = axis.front(), last = axis.back();
    const double low = std::min(first, last), high = std::max(first, last);
    // A pixel centre at the rim can land a rounding error outside the axis; clamping keeps the
    // weight within 0 to 1.
    value = std::clamp(value, low, high);
    std::size_t upper;
    if (ascending) {
        upper = static_cast<std::size_t>(std::upper_bound(axis.begin(), axis.end(), value) -
                                         axis.begin());
    } else {
        upper = static_cast<std::size_t>(
            std::upper_bound(axis.begin(), axis.end(), value, std::greater<double>()) -
            axis.begin());
    }
    // Keeps lower + 1 a valid index, which Interpolated and NodesRead rely on. For the value 20 on
    // 0, 10, 20 the search returns 3, which becomes 2, so the place is lower 1 with weight 1.
    upper = std::clamp<std::size_t>(upper, 1, axis.size() - 1);
    AxisPlace place;
    place.lower = upper - 1;
    place.weight = (value - axis[place.lower]) / (axis[upper] - axis[place.lower]);
    return place;
}

// Blends along the longitudes in both rows, then between the rows. With nodes 0, 10 above 20, 30,
// column weight 0.5 and row weight 0.25, top is 5, bottom is 25 and the result 10. A NaN at one of
// the four nodes makes the result NaN even at weight 0, so a gap spreads over the cells that touch
// it.
double Interpolated(const LatLonGrid& grid, const AxisPlace& row, const AxisPlace& column,
                    bool smooth) {
    // Flat cells take the nearer node on each axis; an exact half goes to the second one.
    if (!smooth) {
        return grid.At(row.lower + (row.weight >= 0.5 ? 1 : 0),
                       column.lower + (column.weight >= 0.5 ? 1 : 0));
    }
    const double a = grid.At(row.lower, column.lower), b = grid.At(row.lower, column.lower + 1);
    const double c = grid.At(row.lower + 1, column.lower),
                 d = grid.At(row.lower + 1, column.lower + 1);
    const double top = a + (b - a) * column.weight;
    const double bottom = c + (d - c) * column.weight;
    return top + (bottom - top) * row.weight;
}

// The colour range: the values' extremes, then the style's own values, widened to round numbers
// unless both ends are fixed.
void DataRange(MapExtremes extremes, const MapPictureStyle& style, double& low, double& high) {
    // The extremes were passed by value, so widening them here leaves the caller's own untouched.
    for (double v : style.rangeIncludes) extremes.Include(v);
    low = extremes.low;
    high = extremes.high;
    // Without a finite value the extremes are still +infinity and -infinity, which no scale can be
    // built on.
    if (!std::isfinite(low)) low = high = 0.0;  // no values at all
    // Data from -3 to 5 gives -5 to 5. This comes before the style's own bounds, so a given bound
    // wins over the symmetry.
    if (style.centredOnZero) {
        high = std::max(std::fabs(low), std::fabs(high));
        low = -high;
    }
    const bool fixed = style.minimum && style.maximum;
    // Set before widening so that the round numbers are worked out from the requested bound, and
    // set again afterwards because widening may move it.
    if (style.minimum) low = *style.minimum;
    if (style.maximum) high = *style.maximum;
    if (!fixed) {
        WidenToTicks(low, high, 8);
        // A bound that was asked for stays, also when a range of one value is widened.
        if (style.minimum) low = *style.minimum;
        if (style.maximum) high = *style.maximum;
    }
    // PaintValues and PaintColourBar divide by high - low. A lone given bound can lie past the
    // data's other end, such as a minimum of 50 for data that stop at 10, so the order has to be
    // settled here.
    MakeRising(low, high);
}

// Six significant digits without trailing zeros: -22.5 becomes 22.5°S. Values within 1e-9 of zero
// count as the equator and get no letter, which absorbs rounding in computed multiples.
QString LatitudeLabel(double degrees) {
    const double magnitude = std::fabs(degrees);
    const QString number = QString::number(magnitude, 'g', 6) + QChar(0x00B0);
    if (magnitude < 1e-9) return QStringLiteral("0") + QChar(0x00B0);
    return number + (degrees > 0 ? "N" : "S");
}

// Longitudes are not wrapped, so an axis running from 0 to 360 shows 270°E.
QString LongitudeLabel(double degrees) {
    const double magnitude = std::fabs(degrees);
    if (magnitude < 1e-9) return QStringLiteral("0") + QChar(0x00B0);
    const QString number = QString::number(magnitude, 'g', 6) + QChar(0x00B0);
    return number + (degrees > 0 ? "E" : "W");
}

// Links degrees to pixels. The bounds are sorted whichever way the axes run, so north is up and
// east is right. ColumnPlaces and RowPlaces hold the inverse of X and Y and must change with them.
struct MapLayout {
    QRectF map;
    QRectF colourBar;
    double lonLow, lonHigh, latLow, latHigh;

    double X(double lon) const {
        return map.left() + (lon - lonLow) / (lonHigh - lonLow) * map.width();
    }
    // Counted down from the highest latitude because pixel rows grow downwards.
    double Y(double lat) const {
        return map.top() + (latHigh - lat) / (latHigh - latLow) * map.height();
    }
};

// Depends on the axes' first and last nodes alone.
MapLayout Layout(const std::vector<double>& latitudes, const std::vector<double>& longitudes,
                 const MapPictureStyle& style) {
    MapLayout layout;
    layout.lonLow = std::min(longitudes.front(), longitudes.back());
    layout.lonHigh = std::max(longitudes.front(), longitudes.back());
    layout.latLow = std::min(latitudes.front(), latitudes.back());
    layout.latHigh = std::max(latitudes.front(), latitudes.back());
    // The margins are set for a height of 660 and scale with it: at 330 the left margin of 70
    // becomes 35. The right margin is the widest because it also holds the colour bar, its tick
    // labels and its upward label.
    const double unit = style.height / 660.0;
    const double left = 70 * unit, right = 150 * unit, top = 56 * unit, bottom = 46 * unit;
    double width = style.width - left - right, height = style.height - top - bottom;
    // Keep degrees square where the picture allows it.
    const double aspect = (layout.lonHigh - layout.lonLow) / (layout.latHigh - layout.latLow);
    // The tighter direction decides the scale. At 1200 x 660 the room is 980 x 558, a ratio of
    // about 1.76; a world map of 360 by 180 degrees has ratio 2, so the width stays 980 and the
    // height becomes 490.
    if (width / height > aspect) {
        width = height * aspect;
    } else {
        height = width / aspect;
    }
    // The space left over is split evenly; in the same example y0 is 56 + (558 - 490) / 2 = 90.
    const double x0 = left + (style.width - left - right - width) / 2;
    const double y0 = top + (style.height - top - bottom - height) / 2;
    layout.map = QRectF(x0, y0, width, height);
    layout.colourBar = QRectF(layout.map.right() + 30 * unit, y0, 22 * unit, height);
    return layout;
}

// The pixels of the map: the columns x0 <= x < x1, the rows y0 <= y < y1.
struct PixelSpan {
    int x0, x1, y0, y1;
};

// Rounding inwards keeps only pixels that lie wholly inside the map: edges at 70.4 and 1049.6 give
// columns 71 to 1048. The place vectors are indexed from this span's start, so their builders and
// PaintValues must all take it from here.
PixelSpan MapPixels(const MapLayout& layout) {
    return {static_cast<int>(std::ceil(layout.map.left())),
            static_cast<int>(std::floor(layout.map.right())),
            static_cast<int>(std::ceil(layout.map.top())),
            static_cast<int>(std::floor(layout.map.bottom()))};
}

// Where the centre of each pixel column falls among the longitudes.
std::vector<AxisPlace> ColumnPlaces(const MapLayout& layout,
                                    const std::vector<double>& longitudes) {
    const PixelSpan pixels = MapPixels(layout);
    std::vector<AxisPlace> columns;
    for (int x = pixels.x0; x < pixels.x1; ++x) {
        // The half moves from the pixel's left edge to its centre.
        const double lon = layout.lonLow + (x + 0.5 - layout.map.left()) / layout.map.width() *
                                               (layout.lonHigh - layout.lonLow);
        columns.push_back(PlaceOnAxis(longitudes, lon));
    }
    return columns;
}

// Where the centre of each pixel row falls among the latitudes.
std::vector<AxisPlace> RowPlaces(const MapLayout& layout, const std::vector<double>& latitudes) {
    const PixelSpan pixels = MapPixels(layout);
    std::vector<AxisPlace> rows;
    for (int y = pixels.y0; y < pixels.y1; ++y) {
        const double lat = layout.latHigh - (y + 0.5 - layout.map.top()) / layout.map.height() *
                                                (layout.latHigh - layout.latLow);
        rows.push_back(PlaceOnAxis(latitudes, lat));
    }
    return rows;
}

void PaintValues(QImage& image, const LatLonGrid& grid, const MapLayout& layout, bool smooth,
                 double low, double high, ColourScale colours) {
    // Places are worked out once per column and once per row, so the pixel loop does no searching.
    const PixelSpan pixels = MapPixels(layout);
    const std::vector<AxisPlace> columns = ColumnPlaces(layout, grid.longitudes);
    const std::vector<AxisPlace> rows = RowPlaces(layout, grid.latitudes);
    for (int y = pixels.y0; y < pixels.y1; ++y) {
        const AxisPlace& row = rows[static_cast<std::size_t>(y - pixels.y0)];
        // Writing QRgb straight into the scan line depends on the 32-bit format that DrawMap gives
        // the image.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = pixels.x0; x < pixels.x1; ++x) {
            const double value =
                Interpolated(grid, row, columns[static_cast<std::size_t>(x - pixels.x0)], smooth);
            // Grey marks pixels without a value. With a fixed range the position may fall below 0
            // or above 1, and ScaleColour receives it as it is.
            line[x] = std::isfinite(value)
                          ? ScaleColour(colours, (value - low) / (high - low)).rgb()
                          : qRgb(200, 200, 200);
        }
    }
}

// Every polyline in map coordinates, broken where a step jumps across the map (a line that
// leaves at one edge and comes back at the other), clipped to the map.
std::vector<QPolygonF> MapPolylines(const MapLayout& layout,
                                    const std::vector<GeoPolyline>& coastlines) {
    std::vector<QPolygonF> polylines;
    for (const GeoPolyline& line : coastlines) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            // From 179 to -179 is a step of 358 degrees, so a new piece starts rather than a
            // stroke across the whole map. The test for the first point also ensures there is a
            // piece to append to and keeps separate outlines unjoined.
            if (i == 0 || std::fabs(line[i].longitude - line[i - 1].longitude) > 180)
                polylines.emplace_back();
            polylines.back() << QPointF(layout.X(line[i].longitude), layout.Y(line[i].latitude));
        }
    }
    return polylines;
}

void PaintCoastlines(QPainter& painter, const MapLayout& layout,
                     const std::vector<GeoPolyline>& coastlines) {
    if (coastlines.empty()) return;
    const std::vector<QPolygonF> polylines = MapPolylines(layout, coastlines);
    // Saving and restoring keeps the clip from cutting off the labels and the colour bar, which
    // are painted later outside the map.
    painter.save();
    painter.setClipRect(layout.map);
    painter.setBrush(Qt::NoBrush);
    // A light edge under a dark line: the dark line reads on the light end of the scale, the
    // edge on the dark end.
    painter.setPen(
        QPen(QColor(255, 255, 255, 150), 2.6, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    // All light edges go down before the first dark line; done outline by outline, a later edge
    // would cover dark lines already drawn.
    for (const QPolygonF& polyline : polylines) painter.drawPolyline(polyline);
    painter.setPen(QPen(QColor(25, 25, 25), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    for (const QPolygonF& polyline : polylines) painter.drawPolyline(polyline);
    painter.restore();
}

void PaintMarkers(QPainter& painter, const MapLayout& layout, const std::vector<GeoPoint>& points) {
    painter.save();
    painter.setClipRect(layout.map);
    painter.setPen(QPen(QColor(25, 25, 25), 1.2));
    painter.setBrush(Qt::white);
    // Dots grow with the map but stay at least 3 pixels in radius; a map 490 pixels high gives
    // 3.5.
    const double radius = std::max(3.0, layout.map.height() / 140);
    for (const GeoPoint& point : points)
        painter.drawEllipse(QPointF(layout.X(point.longitude), layout.Y(point.latitude)), radius,
                            radius);
    painter.restore();
}

void PaintGraticule(QPainter& painter, const MapLayout& layout, double step) {
    painter.setPen(QPen(QColor(255, 255, 255, 110), 1.0));
    for (double lon : StepMultiples(layout.lonLow, layout.lonHigh, step))
        painter.drawLine(QPointF(layout.X(lon), layout.map.top()),
                         QPointF(layout.X(lon), layout.map.bottom()));
    for (double lat : StepMultiples(layout.latLow, layout.latHigh, step))
        painter.drawLine(QPointF(layout.map.left(), layout.Y(lat)),
                         QPointF(layout.map.right(), layout.Y(lat)));

    // The frame follows the graticule so that it covers the ends of the pale lines.
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(layout.map);
    // PaintColourBar uses the same formula, so both sets of labels match in size: 490 / 40 + 4
    // rounds to 16.
    painter.setFont(PictureFont(static_cast<int>(std::lround(layout.map.height() / 40 + 4))));
    for (double lon : StepMultiples(layout.lonLow, layout.lonHigh, step)) {
        const QPointF at(layout.X(lon), layout.map.bottom());
        painter.drawLine(at, at + QPointF(0, 5));
        DrawAnchoredText(painter, at + QPointF(0, 7), LongitudeLabel(lon), {0, -1});
    }
    for (double lat : StepMultiples(layout.latLow, layout.latHigh, step)) {
        const QPointF at(layout.map.left(), layout.Y(lat));
        painter.drawLine(at, at - QPointF(5, 0));
        DrawAnchoredText(painter, at - QPointF(8, 0), LatitudeLabel(lat), {1, 0});
    }
}

void PaintColourBar(QPainter& painter, const MapLayout& layout, const QString& label, double low,
                    double high, ColourScale colours) {
    const QRectF bar = layout.colourBar;
    for (int y = 0; y < static_cast<int>(bar.height()); ++y) {
        // Rows run from the top, so the position is turned round to put the high end of the scale
        // uppermost, as the ticks below assume.
        const double position = 1.0 - (y + 0.5) / bar.height();
        painter.setPen(ScaleColour(colours, position));
        painter.drawLine(QPointF(bar.left(), bar.top() + y + 0.5),
                         QPointF(bar.right(), bar.top() + y + 0.5));
    }
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar);
    const int fontSize = static_cast<int>(std::lround(layout.map.height() / 40 + 4));
    painter.setFont(PictureFont(fontSize));
    const AxisTicks ticks = RoundTicks(low, high, 8);
    double widest = 0;
    for (double value : ticks.values) {
        const double y = bar.bottom() - (value - low) / (high - low) * bar.height();
        painter.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + 5, y));
        const QString text = TickLabel(value, ticks.step);
        // The longest tick label decides how far right the upward label stands, so that the two do
        // not collide.
        widest = std::max(widest, QFontMetricsF(painter.font()).horizontalAdvance(text));
        DrawAnchoredText(painter, QPointF(bar.right() + 8, y), text, {-1, 0});
    }
    DrawUpwardText(painter, QPointF(bar.right() + 18 + widest + fontSize, bar.center().y()), label);
}

// The picture of a grid whose values' extremes are `extremes`: `grid` holds every node the
// pixels read (and the axes' ends), which may be all of them.
QImage DrawMap(const LatLonGrid& grid, const MapExtremes& extremes, const MapPictureStyle& style) {
    double low, high;
    DataRange(extremes, style, low, high);
    const MapLayout layout = Layout(grid.latitudes, grid.longitudes, style);

    QImage image(style.width, style.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The values are written directly into the pixels, so this comes before a painter is opened on
    // the image and before everything that lies over them.
    PaintValues(image, grid, layout, style.smooth, low, high, style.colours);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintCoastlines(painter, layout, style.coastlines);
    PaintGraticule(painter, layout, style.graticuleStep);
    PaintMarkers(painter, layout, style.markers);
    PaintColourBar(painter, layout, style.valueLabel, low, high, style.colours);
    painter.setPen(Qt::black);
    const double margin = 8 * style.height / 660.0;
    // The title gets the strip between the picture's top edge and the map.
    DrawTitle(painter, QRectF(margin, 0, style.width - 2 * margin, layout.map.top()), style.title,
              static_cast<int>(std::lround(layout.map.height() / 28 + 6)));
    painter.end();
    return image;
}

// The nodes that the pixels along an axis read, and the axis' ends, which place the map.
std::vector<bool> NodesRead(const std::vector<AxisPlace>& places, std::size_t nodeCount) {
    std::vector<bool> read(nodeCount, false);
    // Layout reads the first and last nodes, so dropping either would shift or stretch the map.
    read.front() = read.back() = true;
    // Both nodes of a pair are kept even when one has weight 0, because the smooth path reads
    // both. With 980 pixel columns at most 1962 longitudes remain, however fine the grid.
    for (const AxisPlace& place : places) read[place.lower] = read[place.lower + 1] = true;
    return read;
}

}  // namespace

void MapExtremes::Include(double value) {
    // Infinities are skipped along with NaN, since one of them would make the colour range
    // useless.
    if (std::isfinite(value)) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
}

QImage DrawLatLonMap(const LatLonGrid& grid, const MapPictureStyle& style) {
    CheckAxes(grid.latitudes, grid.longitudes);
    if (grid.values.size() != grid.latitudes.size() * grid.longitudes.size())
        RaiseValueCountError();
    CheckStyle(style);
    MapExtremes extremes;
    for (double v : grid.values) extremes.Include(v);
    return DrawMap(grid, extremes, style);
}

// A pixel's value is read from the pair of nodes around it along each axis; the kept axes hold
// every such pair as neighbours, so each pixel finds the same pair, the same weight and the same
// values, and the axes' ends place the map as before. The extremes come in the order
// DrawLatLonMap takes them, so even the sign of a zero bound is the same.
LatLonMapRows::LatLonMapRows(std::vector<double> latitudes, std::vector<double> longitudes,
                             MapPictureStyle style)
    : style_(std::move(style)), rowCount_(latitudes.size()), columnCount_(longitudes.size()) {
    // Both checks must precede Layout, which reads the axes' ends and divides by their spans. The
    // style is checked through the member because the parameter has been moved from.
    CheckAxes(latitudes, longitudes);
    CheckStyle(style_);
    const MapLayout layout = Layout(latitudes, longitudes, style_);
    keptRows_ = NodesRead(RowPlaces(layout, latitudes), rowCount_);
    const std::vector<bool> keptColumns = NodesRead(ColumnPlaces(layout, longitudes), columnCount_);
    // Nodes are copied in their original order, so the kept axes stay strictly monotonic in the
    // same direction.
    for (std::size_t row = 0; row < rowCount_; ++row)
        if (keptRows_[row]) kept_.latitudes.push_back(latitudes[row]);
    for (std::size_t column = 0; column < columnCount_; ++column)
        if (keptColumns[column]) {
            keptColumns_.push_back(column);
            kept_.longitudes.push_back(longitudes[column]);
        }
    kept_.values.reserve(kept_.latitudes.size() * kept_.longitudes.size());
}

void LatLonMapRows::AddRow(std::span<const double> values) {
    // Tested before anything is stored, so a rejected row leaves the object as it was.
    if (values.size() != columnCount_ || rowsAdded_ == rowCount_) RaiseValueCountError();
    // Every value counts here, also in rows and columns that are dropped, so the colour range
    // equals that of the whole grid.
    for (double v : values) extremes_.Include(v);
    // rowsAdded_ is still this row's index. Kept values are appended row by row in column order,
    // the layout LatLonGrid::At expects.
    if (keptRows_[rowsAdded_])
        for (std::size_t column : keptColumns_) kept_.values.push_back(values[column]);
    ++rowsAdded_;
}

QImage LatLonMapRows::Draw() const {
    // Until the last row is in, kept_.values is shorter than its axes call for and At would read
    // past its end. Drawing changes nothing, so it can be repeated.
    if (rowsAdded_ != rowCount_) RaiseValueCountError();
    return DrawMap(kept_, extremes_, style_);
}

}  // namespace orvane
