#include "cli/png_output.h"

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
    style.valueLabel = kTecLabel;
    style.minimum = 0.0;  // TEC is never negative; the scale starts at none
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
    style.yMinimum = 0.0;  // TEC and delays are never negative
    return Bytes(DrawLinePlot(series, style));
}

}  // namespace orvane::cli
