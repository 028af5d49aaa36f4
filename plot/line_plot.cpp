#include "plot/line_plot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/exceptions.h"
#include "plot/axis_ticks.h"
#include "plot/colour_scale.h"
#include "plot/legend_placement.h"
#include "plot/picture_text.h"

namespace orvane {

namespace {

// The share of the data's span left free beyond each end of the value axis that is not fixed.
constexpr double kHeadroom = 0.04;
// The most of the plot's height that raising the value axis may give to the legend.
constexpr double kMostRaisedForLegend = 0.45;
const QColor kShade(236, 236, 236);

bool Finite(double x, double y) {
    return std::isfinite(x) && std::isfinite(y);
}

void CheckSeries(const std::vector<LineSeries>& series, const LinePlotStyle& style) {
    if (series.empty()) throw Exception("a line plot needs at least one series");
    for (const LineSeries& s : series) {
        if (s.x.size() != s.y.size())
            throw Exception("a series of the line plot has unequal x and y counts");
        bool any = false;
        for (std::size_t i = 0; i < s.x.size(); ++i) any |= Finite(s.x[i], s.y[i]);
        if (!any) throw Exception("a series of the line plot has no finite point");
    }
    if (style.width < 320 || style.height < 200)
        throw Exception("a line plot needs at least 320 x 200 pixels");
}

struct Range {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
};

void DataRanges(const std::vector<LineSeries>& series, Range& x, Range& y) {
    for (const LineSeries& s : series)
        for (std::size_t i = 0; i < s.x.size(); ++i) {
            if (!Finite(s.x[i], s.y[i])) continue;
            x.low = std::min(x.low, s.x[i]);
            x.high = std::max(x.high, s.x[i]);
            y.low = std::min(y.low, s.y[i]);
            y.high = std::max(y.high, s.y[i]);
        }
}

// The value axis: the asked-for bounds, the others beyond the data by the headroom and widened
// to round ticks.
Range ValueRange(Range data, const LinePlotStyle& style) {
    Range y = data;
    if (!(style.yMinimum && style.yMaximum)) {
        // Each end scaled before the difference, which stays finite for any finite data.
        const double headroom = y.high * kHeadroom - y.low * kHeadroom;
        if (!style.yMaximum && std::isfinite(y.high + headroom)) y.high += headroom;
        if (!style.yMinimum && std::isfinite(y.low - headroom)) y.low -= headroom;
        if (style.yMinimum) y.low = *style.yMinimum;
        if (style.yMaximum) y.high = *style.yMaximum;
        WidenToTicks(y.low, y.high, 6);
    }
    // A bound that was asked for stays, also when a range of one value is widened.
    if (style.yMinimum) y.low = *style.yMinimum;
    if (style.yMaximum) y.high = *style.yMaximum;
    MakeRising(y.low, y.high);
    return y;
}

QColor PaletteColour(std::size_t index) {
    // Well separated in hue and lightness; the first is the colour scale's dark blue-violet.
    static const std::array<QColor, 6> palette = {
        QColor(0x44, 0x01, 0x54), QColor(0x21, 0x90, 0x8d), QColor(0xe6, 0x7e, 0x22),
        QColor(0xc0, 0x39, 0x2b), QColor(0x5c, 0xc8, 0x63), QColor(0x7f, 0x7f, 0x7f)};
    return palette[index % palette.size()];
}

QColor SeriesColour(const std::vector<LineSeries>& series, std::size_t k) {
    return series[k].colour.isValid() ? series[k].colour : PaletteColour(k);
}

// Pixel sizes, all in proportion to the picture's height.
struct Metrics {
    double unit;
    int fontSize;
    double header;  // the title's band along the top
    double topAxisBand;
    double penWidth;
    double legendInset, legendPadding, legendSample, legendGap, legendSpacing;
    double clearance;  // between the legend's box and the middle of a curve's line

    explicit Metrics(const LinePlotStyle& style)
        : unit(style.height / 560.0),
          fontSize(static_cast<int>(std::lround(15 * unit))),
          header(54 * unit),
          topAxisBand((style.topAxis ? 46 : 2) * unit),
          penWidth(2.0 * unit),
          legendInset(10 * unit),
          legendPadding(6 * unit),
          legendSample(28 * unit),
          legendGap(8 * unit),
          legendSpacing(4 * unit),
          clearance(penWidth / 2 + 1 + 2 * unit) {}
};

struct LegendEntry {
    QString name;
    QColor colour;
    bool shade = false;  // a patch of the shade, not a line
};

std::vector<LegendEntry> LegendEntries(const std::vector<LineSeries>& series,
                                       const LinePlotStyle& style) {
    std::vector<LegendEntry> entries;
    if (series.size() > 1 || style.trustedX)
        for (std::size_t k = 0; k < series.size(); ++k)
            entries.push_back({series[k].name, SeriesColour(series, k)});
    if (style.trustedX) entries.push_back({style.trustedX->outsideName, kShade, true});
    if (entries.size() < 2) entries.clear();
    return entries;
}

QSizeF LegendSize(const std::vector<LegendEntry>& entries, const Metrics& m) {
    const QFontMetricsF font(PictureFont(m.fontSize));
    double widest = 0;
    for (const LegendEntry& entry : entries)
        widest = std::max(widest, font.horizontalAdvance(entry.name));
    const double count = static_cast<double>(entries.size());
    return {2 * m.legendPadding + m.legendSample + m.legendGap + widest,
            2 * m.legendPadding + count * font.height() + (count - 1) * m.legendSpacing};
}

std::vector<PixelCurve> PixelCurves(const std::vector<LineSeries>& series,
                                    const LinePlotLayout& layout) {
    std::vector<PixelCurve> curves;
    for (const LineSeries& s : series) {
        PixelCurve curve;
        bool open = false;
        for (std::size_t i = 0; i < s.x.size(); ++i) {
            if (!Finite(s.x[i], s.y[i])) {
                open = false;
                continue;
            }
            if (!open) curve.emplace_back();
            curve.back().push_back(QPointF(layout.X(s.x[i]), layout.Y(s.y[i])));
            open = true;
        }
        curves.push_back(std::move(curve));
    }
    return curves;
}

std::optional<QRectF> FreeCorner(const std::vector<LineSeries>& series,
                                 const LinePlotLayout& layout, QSizeF size, const Metrics& m) {
    const std::vector<PixelCurve> curves = PixelCurves(series, layout);
    for (const QRectF& box : CornerBoxes(layout.plot, size, m.legendInset))
        if (!TouchesAnyCurve(curves, box, m.clearance)) return box;
    return std::nullopt;
}

// The legend in a corner of the plot area, with the value axis raised when no corner is free,
// or above the plot area.
void PlaceLegend(const std::vector<LineSeries>& series, const LinePlotStyle& style,
                 const Metrics& m, double dataHigh, LinePlotLayout& layout) {
    const std::vector<LegendEntry> entries = LegendEntries(series, style);
    if (entries.empty()) return;
    const QSizeF size = LegendSize(entries, m);
    layout.legend = FreeCorner(series, layout, size, m);
    if (layout.legend) return;

    // The top band the legend needs, as a share of the plot's height: the data are drawn below it.
    const double share = (m.legendInset + size.height() + m.clearance) / layout.plot.height();
    if (!style.yMaximum && share < kMostRaisedForLegend) {
        LinePlotLayout raised = layout;
        for (int attempt = 0; attempt < 4 && !raised.legend; ++attempt) {
            const double high = (dataHigh - share * raised.yLow) / (1 - share);
            if (!std::isfinite(high) || !(high > raised.yHigh)) break;
            raised.yHigh = high;
            WidenToTicks(raised.yLow, raised.yHigh, 6);
            if (style.yMinimum) raised.yLow = *style.yMinimum;
            raised.legend = FreeCorner(series, raised, size, m);
        }
        if (raised.legend) {
            layout = raised;
            return;
        }
    }
    // Above the plot area, right-aligned with it (or at the picture's left edge when wider); the
    // plot area gives up the height.
    const double left = std::max(layout.plot.right() - size.width(), m.legendInset);
    layout.legend = QRectF(QPointF(left, m.header), size);
    layout.plot.setTop(m.header + size.height() + m.legendSpacing + m.topAxisBand);
}

std::vector<NamedTick> XTicks(const LinePlotStyle& style, double low, double high) {
    if (!style.xTicks.empty()) return style.xTicks;
    AxisTicks ticks = RoundTicks(low, high, 8);
    if (style.xTickStep && *style.xTickStep > 0) {
        ticks.step = *style.xTickStep;
        ticks.values = StepMultiples(low, high, ticks.step);
    }
    std::vector<NamedTick> named;
    for (double v : ticks.values) named.push_back({v, TickLabel(v, ticks.step)});
    return named;
}

std::vector<NamedTick> TopTicks(const TopAxis& axis, double low, double high) {
    std::vector<NamedTick> ticks;
    if (!(axis.step > 0)) return ticks;
    for (double v : StepMultiples(low + axis.offset, high + axis.offset, axis.step)) {
        double shown = v;
        if (axis.period > 0) {
            shown = std::fmod(v, axis.period);
            if (shown < 0) shown += axis.period;
        }
        ticks.push_back({v - axis.offset, TickLabel(shown, axis.step)});
    }
    return ticks;
}

// The shade beyond the trusted span of x, with a dashed line where it begins.
void PaintTrustedRange(QPainter& painter, const LinePlotLayout& layout,
                       const TrustedXRange& range) {
    const QRectF& plot = layout.plot;
    const double low = std::clamp(layout.X(range.low), plot.left(), plot.right());
    const double high = std::clamp(layout.X(range.high), plot.left(), plot.right());
    painter.fillRect(QRectF(QPointF(plot.left(), plot.top()), QPointF(low, plot.bottom())), kShade);
    painter.fillRect(QRectF(QPointF(high, plot.top()), QPointF(plot.right(), plot.bottom())),
                     kShade);
    painter.setPen(QPen(QColor(150, 150, 150), 1.0, Qt::DashLine));
    for (const double x : {low, high})
        if (x > plot.left() && x < plot.right())
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
}

void PaintAxes(QPainter& painter, const LinePlotStyle& style, const LinePlotLayout& layout,
               const Metrics& m) {
    const QRectF& plot = layout.plot;
    const std::vector<NamedTick> xTicks = XTicks(style, layout.xLow, layout.xHigh);
    const AxisTicks yTicks = RoundTicks(layout.yLow, layout.yHigh, 6);
    painter.setPen(QPen(QColor(225, 225, 225), 1.0));
    for (const NamedTick& tick : xTicks)
        painter.drawLine(QPointF(layout.X(tick.x), plot.top()),
                         QPointF(layout.X(tick.x), plot.bottom()));
    for (double v : yTicks.values)
        painter.drawLine(QPointF(plot.left(), layout.Y(v)), QPointF(plot.right(), layout.Y(v)));

    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    for (const NamedTick& tick : xTicks) {
        const double x = layout.X(tick.x);
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 5));
        DrawAnchoredText(painter, QPointF(x, plot.bottom() + 8), tick.label, {0, -1});
    }
    if (style.topAxis) {
        for (const NamedTick& tick : TopTicks(*style.topAxis, layout.xLow, layout.xHigh)) {
            const double x = layout.X(tick.x);
            painter.drawLine(QPointF(x, plot.top() - 5), QPointF(x, plot.top()));
            DrawAnchoredText(painter, QPointF(x, plot.top() - 8), tick.label, {0, 1});
        }
        DrawAnchoredText(painter, QPointF(plot.center().x(), plot.top() - 30 * m.unit),
                         style.topAxis->label, {0, 1});
    }
    for (double v : yTicks.values) {
        painter.drawLine(QPointF(plot.left() - 5, layout.Y(v)), QPointF(plot.left(), layout.Y(v)));
        DrawAnchoredText(painter, QPointF(plot.left() - 8, layout.Y(v)), TickLabel(v, yTicks.step),
                         {1, 0});
    }
    DrawAnchoredText(painter, QPointF(plot.center().x(), style.height - 10 * m.unit), style.xLabel,
                     {0, 1});
    DrawUpwardText(painter, QPointF(22 * m.unit, plot.center().y()), style.yLabel);
}

void PaintCurves(QPainter& painter, const std::vector<LineSeries>& series,
                 const LinePlotLayout& layout, const Metrics& m) {
    painter.save();
    painter.setClipRect(layout.plot);
    const std::vector<PixelCurve> curves = PixelCurves(series, layout);
    for (std::size_t k = 0; k < curves.size(); ++k) {
        QPainterPath path;
        for (const std::vector<QPointF>& piece : curves[k]) {
            path.moveTo(piece.front());
            for (std::size_t i = 1; i < piece.size(); ++i) path.lineTo(piece[i]);
        }
        painter.setPen(QPen(SeriesColour(series, k), m.penWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.restore();
}

void PaintLegend(QPainter& painter, const std::vector<LegendEntry>& entries, const QRectF& box,
                 const Metrics& m) {
    painter.setPen(QPen(QColor(200, 200, 200), 1.0));
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    const QFontMetricsF font(painter.font());
    double y = box.top() + m.legendPadding;
    for (const LegendEntry& entry : entries) {
        const double x = box.left() + m.legendPadding;
        const double middle = y + font.height() / 2;
        if (entry.shade) {
            painter.fillRect(QRectF(x, y + 2 * m.unit, m.legendSample, font.height() - 4 * m.unit),
                             entry.colour);
        } else {
            painter.setPen(QPen(entry.colour, 3.0 * m.unit));
            painter.drawLine(QPointF(x, middle), QPointF(x + m.legendSample, middle));
        }
        painter.setPen(Qt::black);
        DrawAnchoredText(painter, QPointF(x + m.legendSample + m.legendGap, y), entry.name,
                         {-1, -1});
        y += font.height() + m.legendSpacing;
    }
}

}  // namespace

LinePlotLayout LayOutLinePlot(const std::vector<LineSeries>& series, const LinePlotStyle& style) {
    CheckSeries(series, style);
    const Metrics m(style);
    Range x, data;
    DataRanges(series, x, data);
    if (style.xMinimum) x.low = *style.xMinimum;
    if (style.xMaximum) x.high = *style.xMaximum;
    MakeRising(x.low, x.high);
    const Range y = ValueRange(data, style);

    LinePlotLayout layout;
    layout.xLow = x.low;
    layout.xHigh = x.high;
    layout.yLow = y.low;
    layout.yHigh = y.high;
    const double top = m.header + m.topAxisBand;
    layout.plot =
        QRectF(95 * m.unit, top, style.width - 125 * m.unit, style.height - 64 * m.unit - top);
    PlaceLegend(series, style, m, data.high, layout);
    return layout;
}

QImage PaintLinePlot(const std::vector<LineSeries>& series, const LinePlotStyle& style,
                     const LinePlotLayout& layout) {
    CheckSeries(series, style);
    const Metrics m(style);
    QImage image(style.width, style.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(PictureFont(m.fontSize));

    if (style.trustedX) PaintTrustedRange(painter, layout, *style.trustedX);
    PaintAxes(painter, style, layout, m);
    PaintCurves(painter, series, layout, m);
    if (layout.legend) PaintLegend(painter, LegendEntries(series, style), *layout.legend, m);

    painter.setPen(Qt::black);
    DrawTitle(painter,
              QRectF(8 * m.unit, 2 * m.unit, style.width - 16 * m.unit, m.header - 2 * m.unit),
              style.title, static_cast<int>(std::lround(19 * m.unit)));
    painter.end();
    return image;
}

QImage DrawLinePlot(const std::vector<LineSeries>& series, const LinePlotStyle& style) {
    return PaintLinePlot(series, style, LayOutLinePlot(series, style));
}

}  // namespace orvane
