// The picture module: maps and curves drawn with Qt and encoded as PNG, for `orvane` to load
// on demand (see cli/picture_module.h).
#include "cli/picture_module.h"

#include <exception>
#include <new>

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

std::string DrawMap(const MapPicture& picture) {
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
    if (!picture.coastlineFile.empty())
        style.coastlines = ParseCoastlines(picture.coastlineText, picture.coastlineFile);
    for (const MapPoint& point : picture.markers)
        style.markers.push_back({point.longitude, point.latitude});
    return Bytes(DrawLatLonMap(grid, style));
}

std::string DrawCurve(const CurvePicture& picture) {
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
    if (picture.trustedX)
        style.trustedX = TrustedXRange{picture.trustedX->low, picture.trustedX->high,
                                       QString::fromStdString(picture.trustedX->outsideName)};
    style.yMinimum = 0.0;  // TEC and delays are never negative
    return Bytes(DrawLinePlot(series, style));
}

// Runs a drawing and turns what it throws into a message, since exceptions stay in the module.
template <typename Picture>
bool Draw(std::string (*draw)(const Picture&), const Picture& picture, std::string& png,
          std::string& error) {
    bool drawn = false;
    try {
        png = draw(picture);
        drawn = true;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    } catch (const std::exception& failure) {
        error = failure.what();
    } catch (...) {
        error = "the picture could not be drawn";
    }
    EndPaintingThreads();
    return drawn;
}

bool MapPngEntry(const MapPicture& picture, std::string& png, std::string& error) {
    return Draw(DrawMap, picture, png, error);
}

bool CurvePngEntry(const CurvePicture& picture, std::string& png, std::string& error) {
    return Draw(DrawCurve, picture, png, error);
}

const PictureModule kModule{kPictureModuleVersion, sizeof(MapPicture), sizeof(CurvePicture),
                            MapPngEntry, CurvePngEntry};

}  // namespace

}  // namespace orvane::cli

extern "C" __attribute__((visibility("default"))) const orvane::cli::PictureModule*
orvane_picture_module() {
    return &orvane::cli::kModule;
}
