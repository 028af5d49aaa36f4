// A line plot of one or more series against a common x axis, with labelled axes, round-number
// ticks, a light grid, a title and, for several series, a legend.
#pragma once

#include <QColor>
#include <QImage>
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

struct LinePlotStyle {
    QString title;
    QString xLabel;
    QString yLabel;
    int width = 1000;
    int height = 560;
    std::optional<double> xMinimum, xMaximum;  // the axis ranges; from the data when not given,
    std::optional<double> yMinimum, yMaximum;  // the y range widened to round numbers
    std::optional<double> xTickStep;           // e.g. 3 for hours of the day; rounded when absent
    std::vector<NamedTick> xTicks;             // when given, the x ticks and their labels
    std::optional<TopAxis> topAxis;
};

// Raises Exception when there is no series, a series' x and y differ in length or have no
// finite point, or the picture is below 320 x 200 pixels.
QImage DrawLinePlot(const std::vector<LineSeries>& series, const LinePlotStyle& style);

}  // namespace orvane
