// A line plot of one or more series against a common x axis, with labelled axes, round-number
// ticks, a light grid, a title and, for several entries, a legend placed where it covers no
// curve.
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace orvane {

struct LineSeries {
    QString name;           // shown in the legend when there is more than one series
    std::vector<double> x;  // as many as y; NaN in either breaks the line
    std::vector<double> y;
    QColor colour;  // an invalid colour takes the next colour of a fixed palette
};

// A tick of the x axis with a label of its own, e.g. "Mar" at the first day of March.
struct NamedTick {
    double x;
    QString label;
};

// A second x scale along the top of the plot: value = x + offset, labelled modulo `period`
// when it is positive (local time from UT: offset = longitude / 15, period 24).
struct TopAxis {
    QString label;
    double offset = 0;
    double period = 0;
    double step = 3;  // between ticks, in the top axis' values
};

// The span of x that the curves are good for (a model's fitted range, say): the axis beyond it
// is shaded, and the shade is named in the legend.
struct TrustedXRange {
    double low = 0, high = 0;
    QString outsideName;  // what the shade means, e.g. "beyond the fitted range"
};

struct LinePlotStyle {
    QString title;  // above the plot, made smaller or wrapped when too wide
    QString xLabel;
    QString yLabel;
    int width = 1000;
    int height = 560;
    std::optional<double> xMinimum, xMaximum;  // the axis ranges; from the data when not given,
    std::optional<double> yMinimum, yMaximum;  // the y range widened to round numbers
    std::optional<double> xTickStep;           // e.g. 3 for hours of the day; rounded when absent
    std::vector<NamedTick> xTicks;             // when given, the x ticks and their labels
    std::optional<TopAxis> topAxis;
    std::optional<TrustedXRange> trustedX;
};

// Where everything of a plot goes. The value range has headroom beyond the data, so that no
// curve runs along the frame. The legend takes the first corner of the plot area that keeps
// clear of every curve; when none does, the value axis is raised until the top corners are
// clear, and when it may not be (a fixed maximum) or that would squeeze the curves, the legend
// goes above the plot area.
struct LinePlotLayout {
    double xLow = 0, xHigh = 1, yLow = 0, yHigh = 1;
    QRectF plot;                   // the plot area, in pixels
    std::optional<QRectF> legend;  // none for a single entry

    double X(double x) const { return plot.left() + (x - xLow) / (xHigh - xLow) * plot.width(); }
    double Y(double y) const { return plot.bottom() - (y - yLow) / (yHigh - yLow) * plot.height(); }
};

// Raises Exception when there is no series, a series' x and y differ in length or have no
// finite point, or the picture is below 320 x 200 pixels.
LinePlotLayout LayOutLinePlot(const std::vector<LineSeries>& series, const LinePlotStyle& style);

// The plot painted on `layout` (the legend left out when the layout has none).
QImage PaintLinePlot(const std::vector<LineSeries>& series, const LinePlotStyle& style,
                     const LinePlotLayout& layout);

// PaintLinePlot on LayOutLinePlot.
QImage DrawLinePlot(const std::vector<LineSeries>& series, const LinePlotStyle& style);

}  // namespace orvane
