// The picture module: maps and curves drawn with Qt and encoded as PNG, for `orvane` to load
// on demand (see cli/picture_module.h).
#include "cli/picture_module.h"

#include <exception>
#include <memory>
#include <new>
#include <span>
#include <utility>

#include "plot/coastlines.h"
#include "plot/line_plot.h"
#include "plot/map_picture.h"
#include "plot/painting_application.h"
#include "plot/png.h"

namespace orvane::cli {

// Created by StartMapEntry and deleted by EndMapEntry, both in this module, because the tool sees
// only an incomplete type and could not delete it properly.
struct MapDrawing {
    LatLonMapRows rows;
};

namespace {

const char* const kTecLabel = "TEC (TECU)";

// PNG data contains zero bytes, so the size is passed along; building the string from the pointer
// alone would cut it at the first one. The tool gets a plain string and needs no Qt type.
std::string Bytes(const QImage& image) {
    const QByteArray png = EncodePng(image);
    return std::string(png.constData(), static_cast<std::size_t>(png.size()));
}

// Sets the defaults of the kind of map first and the caller's limits after them, so the order
// matters: with tecMinimum 5 a plain map starts at 5 instead of 0. A difference map has no default
// minimum, since its values may be negative.
MapPictureStyle MapStyle(const MapPicture& picture) {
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
    // The file name decides whether there are outlines; with an empty name the coastline text is
    // ignored.
    if (!picture.coastlineFile.empty())
        style.coastlines = ParseCoastlines(picture.coastlineText, picture.coastlineFile);
    // MapPoint holds the latitude first, the marker the longitude first, so the fields are named
    // here instead of copying the point in order.
    for (const MapPoint& point : picture.markers)
        style.markers.push_back({point.longitude, point.latitude});
    return style;
}

std::string DrawCurve(const CurvePicture& picture) {
    std::vector<LineSeries> series;
    // Each series receives its own copy of the one shared x, so its y must have as many values.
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

// Runs a step of a drawing and turns what it throws into a message, since exceptions stay in the
// module.
template <typename Step>
bool Guarded(Step&& step, std::string& error) {
    // bad_alloc derives from std::exception, so it has to be caught first to get its own message.
    // The last handler catches whatever else is thrown, since nothing may cross into the tool.
    try {
        step();
        return true;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    } catch (const std::exception& failure) {
        error = failure.what();
    } catch (...) {
        error = "the picture could not be drawn";
    }
    return false;
}

// Runs a drawing that paints, then waits for the threads Qt started for it.
template <typename Paint>
bool Painted(Paint&& paint, std::string& error) {
    // Guarded has already turned an exception into false, so the threads are ended after a failed
    // drawing too. The result is held until that is done.
    const bool painted = Guarded(
        [&] {
            EnsurePaintingApplication();
            paint();
        },
        error);
    EndPaintingThreads();
    return painted;
}

MapDrawing* StartMapEntry(const MapPicture& picture, std::string& error) {
    std::unique_ptr<MapDrawing> map;
    // The result can be ignored: if the step throws, `map` stays empty and release() returns null,
    // which MapPngRows takes as the failure. On success the ownership passes to the tool, which
    // gives it back through endMap.
    Guarded(
        [&] {
            map.reset(new MapDrawing{
                LatLonMapRows(picture.latitudes, picture.longitudes, MapStyle(picture))});
        },
        error);
    return map.release();
}

bool AddMapRowEntry(MapDrawing& map, const double* values, std::size_t count, std::string& error) {
    return Guarded([&] { map.rows.AddRow(std::span(values, count)); }, error);
}

bool FinishMapEntry(MapDrawing& map, std::string& png, std::string& error) {
    return Painted([&] { png = Bytes(map.rows.Draw()); }, error);
}

void EndMapEntry(MapDrawing* map) {
    delete map;
}

bool CurvePngEntry(const CurvePicture& picture, std::string& png, std::string& error) {
    return Painted([&] { png = DrawCurve(picture); }, error);
}

// The values stand in the order of PictureModule's fields. The two sizes have the same type, so
// the compiler would not notice them swapped. The table has static storage, so the pointer handed
// out stays valid while the module is loaded.
const PictureModule kModule{kPictureModuleVersion, sizeof(MapPicture), sizeof(CurvePicture),
                            StartMapEntry,         AddMapRowEntry,     FinishMapEntry,
                            EndMapEntry,           CurvePngEntry};

}  // namespace

}  // namespace orvane::cli

// C linkage keeps the name unmangled, so that dlsym finds it under kPictureModuleEntry, which must
// be spelled the same. The attribute exports it even if the module is built with hidden symbols.
extern "C" __attribute__((visibility("default"))) const orvane::cli::PictureModule*
orvane_picture_module() {
    return &orvane::cli::kModule;
}
