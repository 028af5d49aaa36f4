#include "cli/png_output.h"

#include "plot/coastlines.h"
#include "plot/line_plot.h"
#include "plot/map_picture.h"
#include "plot/painting_application.h"
#include "plot/png.h"

namespace orvane::cli {

namespace {

const char* const kTecLabel = "TEC (TECU)";

std::string Bytes(const QImage& image) {
    const QByteArray png = EncodePng(image);
    return std::string(png.constData(), static_cast<std::size_t>(png.size()));
}

}  // namespace

std::string MapPng(const MapPicture& picture) {
    EnsurePaintingApplication();
    LatLonGrid grid{picture.latitudes, picture.longitudes, picture.tec};
    MapPictureStyle style;
    style.title = QString::fromStdString(picture.title);
    style.valueLabel = picture.difference ? "TEC difference (TECU)" : kTecLabel;
    if (picture.difference) {
        style.colours = ColourScale::kDiverging;
        style.centredOnZero = true;
    } else {
        style.minimum = 0.0;  // TEC is never negative; the scale starts at none
    }
    style.rangeIncludes = picture.rangeIncludes;
    if (picture.tecMinimum) style.minimum = picture.tecMinimum;
    if (picture.tecMaximum) style.maximum = picture.tecMaximum;
    if (!picture.coastlineFile.empty()) style.coastlines = ReadCoastlines(picture.coastlineFile);
    for (const MapPoint& point : picture.markers)
        style.markers.push_back({point.longitude, point.latitude});
    return Bytes(DrawLatLonMap(grid, style));
}

std::string CurvePng(const CurvePicture& picture) {
    EnsurePaintingApplication();
    std::vector<LineSeries> series;
    for (const CurveSeries& curve : picture.series)
        series.push_back({QString::fromStdString(curve.name), picture.x, curve.y, {}});
    LinePlotStyle style;
    style.title = QString::fromStdString(picture.title);
    style.xLabel = QString::fromStdString(picture.xLabel);
    style.yLabel = QString::fromStdString(picture.yLabel);
    style.xTickStep = picture.xTickStep;
    for (const CurveTick& tick : picture.xTicks)
        style.xTicks.push_back({tick.x, QString::fromStdString(tick.label)});
    if (picture.localTimeOffset)
        style.topAxis = TopAxis{"local time (hours)", *picture.localTimeOffset, 24, 3};
    style.yMinimum = 0.0;  // TEC and delays are never negative
    return Bytes(DrawLinePlot(series, style));
}

}  // namespace orvane::cli
