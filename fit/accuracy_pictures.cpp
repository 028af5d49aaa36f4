/*
 * Draws four PNG pictures of how well a coefficient set matches its reference grid.
 * DrawAccuracyPictures evaluates the model once over the grid into a HeldOut, and ByFlux,
 * ByLocalTime and ByLatitude each group its held-out points through HeldOut::Where and plot the
 * RMS and bias per group. SmallestTec stands apart: it uses no reference data but maps the lowest
 * TEC of the coefficients on its own grid. A point is one flat index, which the HeldOut methods
 * split into flux, time, longitude and latitude.
 */
#include "fit/accuracy_pictures.h"

#include <QByteArray>
#include <QString>
#include <cmath>
#include <functional>
#include <limits>

#include "fit/error_statistics.h"
#include "fit/floor.h"
#include "fit/grid_evaluation.h"
#include "plot/line_plot.h"
#include "plot/map_picture.h"
#include "plot/painting_application.h"
#include "plot/png.h"

namespace orvane::fit {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
const QColor kRmsColour(31, 119, 180), kRmsLightColour(140, 190, 230);
const QColor kBiasColour(214, 39, 40), kBiasLightColour(245, 150, 150);
const QColor kNightColour(90, 90, 90);

std::vector<char> Png(const QImage& image) {
    const QByteArray bytes = EncodePng(image);
    return {bytes.begin(), bytes.end()};
}

// The held-out points, the model there and each point's place in the grid.
struct HeldOut {
    // A reference, so the caller's grid has to outlive this object; model and weights are indexed
    // like grid.tec.
    const ReferenceGrid& grid;
    std::vector<double> model;
    std::vector<double> weights;      // per grid point
    std::vector<std::size_t> points;  // held-out indices

    // Flux runs fastest in the flat index, then time, longitude and latitude. With 3 fluxes, 4
    // times and 5 longitudes, index 101 is flux 2, time 1, longitude 3, latitude 1, since 101 = 2
    // + 3 * (1 + 4 * (3 + 5 * 1)).
    std::size_t Flux(std::size_t i) const { return i % grid.fluxes.size(); }
    std::size_t Time(std::size_t i) const { return (i / grid.fluxes.size()) % grid.TimeCount(); }
    std::size_t Longitude(std::size_t i) const {
        return (i / (grid.fluxes.size() * grid.TimeCount())) % grid.longitudes.size();
    }
    std::size_t Latitude(std::size_t i) const {
        return i / (grid.fluxes.size() * grid.TimeCount() * grid.longitudes.size());
    }
    // Local time UT + longitude / 15 h in [0, 24).
    double LocalTime(std::size_t i) const {
        // UT runs fastest within the time index, so the remainder by the number of UTs picks the
        // hour whatever the date.
        const double hours =
            grid.uts[Time(i) % grid.uts.size()] + grid.longitudes[Longitude(i)] / 15.0;
        // The inner fmod can be negative; adding 24 and folding again brings it into range. UT 2
        // at longitude -60 gives -2, then 22; 26 hours give 2, then 26, then 2 again.
        return std::fmod(std::fmod(hours, 24.0) + 24.0, 24.0);
    }
    // Half-open, so 6 counts as day and 18 as night, and a point falls into exactly one of them.
    static bool IsDay(double localTime) { return localTime >= 6 && localTime < 18; }

    ErrorSummary Where(const std::function<bool(std::size_t)>& holds, bool weighted = true) const {
        std::vector<std::size_t> chosen;
        for (std::size_t i : points)
            if (holds(i)) chosen.push_back(i);
        return weighted ? SummariseErrors(model, grid.tec, chosen, weights)
                        : SummariseErrors(model, grid.tec, chosen);
    }
};

HeldOut HeldOutPoints(const AccuracyPictureInputs& in, const CoefficientSet& c) {
    // The model is computed at fitted points too, because the indices in `points` refer to the
    // whole grid.
    HeldOut h{in.grid, EvaluateOnGrid(c, in.grid, in.threads), {}, {}};
    h.weights.resize(in.grid.Size());
    for (std::size_t i = 0; i < in.grid.Size(); ++i) {
        // levelWeights needs one entry per flux level and fittedTimes one per time; a time not
        // fitted is held out at each flux, longitude and latitude.
        h.weights[i] = in.levelWeights[h.Flux(i)];
        if (!in.fittedTimes[h.Time(i)]) h.points.push_back(i);
    }
    return h;
}

// A horizontal line at `y` over [x0, x1], for a figure that holds over a whole range.
LineSeries Level(const QString& name, double x0, double x1, double y, const QColor& colour) {
    return {name, {x0, x1}, {y, y}, colour};
}

QString Tecu(double value) {
    return QString::asprintf("%.2f TECU", value);
}

PictureFile ByFlux(const HeldOut& h) {
    const ReferenceGrid& g = h.grid;
    LineSeries rms{"held-out RMS at each F10.7 level", {}, {}, kRmsColour};
    LineSeries bias{"held-out bias at each F10.7 level", {}, {}, kBiasColour};
    for (std::size_t f = 0; f < g.fluxes.size(); ++f) {
        const ErrorSummary s = h.Where([&](std::size_t i) { return h.Flux(i) == f; });
        rms.x.push_back(g.fluxes[f]);
        rms.y.push_back(s.rms);
        bias.x.push_back(g.fluxes[f]);
        bias.y.push_back(s.bias);
    }
    const ErrorSummary all = h.Where([](std::size_t) { return true; });
    const double x0 = g.fluxes.front(), x1 = g.fluxes.back();
    std::vector<LineSeries> series{rms,
                                   Level("weighted by the solar cycle: RMS " + Tecu(all.rms), x0,
                                         x1, all.rms, kRmsLightColour),
                                   bias,
                                   Level("weighted by the solar cycle: bias " + Tecu(all.bias), x0,
                                         x1, all.bias, kBiasLightColour)};
    LinePlotStyle style;
    style.title = "ORVANE 4 minus IRI-2020 on the held-out slices, by F10.7 level";
    style.xLabel = "F10.7";
    style.yLabel = "TECU";
    return {"fit-by-f107.png",
            "Held-out RMS and bias at each F10.7 level, and weighted by the solar cycle",
            Png(DrawLinePlot(series, style))};
}

PictureFile ByLocalTime(const HeldOut& h) {
    LineSeries rms{"held-out RMS, weighted", {}, {}, kRmsColour};
    LineSeries bias{"held-out bias, weighted", {}, {}, kBiasColour};
    for (int hour = 0; hour < 24; ++hour) {
        // The bin for 13 takes local times from 13 up to 14 and is drawn at x = 13.
        const ErrorSummary s = h.Where([&](std::size_t i) {
            const double t = h.LocalTime(i);
            return t >= hour && t < hour + 1;
        });
        rms.x.push_back(hour);
        // Some hours can be empty: UTs 2 hours apart on longitudes 30 degrees apart, both counted
        // from 0, reach even hours only.
        rms.y.push_back(s.count == 0 ? kNoValue : s.rms);
        bias.x.push_back(hour);
        bias.y.push_back(s.count == 0 ? kNoValue : s.bias);
    }
    const ErrorSummary day = h.Where([&](std::size_t i) { return HeldOut::IsDay(h.LocalTime(i)); });
    const ErrorSummary night =
        h.Where([&](std::size_t i) { return !HeldOut::IsDay(h.LocalTime(i)); });
    // Night wraps around midnight, so it is drawn as two stretches with a kNoValue point between
    // them; one line from 0 to 24 would cross the day.
    LineSeries nightRms{"night (18-06 h): RMS " + Tecu(night.rms),
                        {0, 6, kNoValue, 18, 24},
                        {night.rms, night.rms, kNoValue, night.rms, night.rms},
                        kNightColour};
    std::vector<LineSeries> series{
        rms, Level("day (06-18 h): RMS " + Tecu(day.rms), 6, 18, day.rms, kRmsLightColour),
        nightRms, bias};
    LinePlotStyle style;
    style.title = "ORVANE 4 minus IRI-2020 on the held-out slices, by local time";
    style.xLabel = "local time (h), UT + longitude / 15";
    style.yLabel = "TECU";
    style.xMinimum = 0;
    style.xMaximum = 24;
    style.xTickStep = 3;
    return {"fit-by-local-time.png",
            "Held-out RMS and bias by local time, day and night, weighted by the solar cycle",
            Png(DrawLinePlot(series, style))};
}

PictureFile ByLatitude(const HeldOut& h) {
    const ReferenceGrid& g = h.grid;
    LineSeries day{"held-out RMS, day (06-18 h local time)", {}, {}, kRmsColour};
    LineSeries night{"held-out RMS, night (18-06 h local time)", {}, {}, kNightColour};
    LineSeries bias{"held-out bias, day and night", {}, {}, kBiasColour};
    for (std::size_t a = 0; a < g.latitudes.size(); ++a) {
        const auto at = [&](std::size_t i) { return h.Latitude(i) == a; };
        const ErrorSummary d =
            h.Where([&](std::size_t i) { return at(i) && HeldOut::IsDay(h.LocalTime(i)); });
        const ErrorSummary n =
            h.Where([&](std::size_t i) { return at(i) && !HeldOut::IsDay(h.LocalTime(i)); });
        // Day and night together are exactly the points summarised here, so the bias covers both
        // RMS lines.
        const ErrorSummary both = h.Where(at);
        day.x.push_back(g.latitudes[a]);
        day.y.push_back(d.rms);
        night.x.push_back(g.latitudes[a]);
        night.y.push_back(n.rms);
        bias.x.push_back(g.latitudes[a]);
        bias.y.push_back(both.bias);
    }
    LinePlotStyle style;
    style.title =
        "ORVANE 4 minus IRI-2020 on the held-out slices, by latitude, weighted by the solar cycle";
    style.xLabel = "latitude (degrees, north positive)";
    style.yLabel = "TECU";
    style.xTickStep = 10;
    return {"fit-by-latitude.png",
            "Held-out RMS by latitude, day and night, and bias, weighted by the solar cycle",
            Png(DrawLinePlot({day, night, bias}, style))};
}

PictureFile SmallestTec(const AccuracyPictureInputs& in, const CoefficientSet& c) {
    std::vector<float> latitudes, longitudes;
    for (int lat = 70; lat >= -70; --lat) latitudes.push_back(static_cast<float>(lat));
    // With the latitudes this makes 141 rows of 181 columns, 25521 values. -180 and 180 are the
    // same meridian, kept twice so that the map reaches both edges.
    for (int lon = -180; lon <= 180; lon += 2) longitudes.push_back(static_cast<float>(lon));
    const SmallestTecMap smallest = MapSmallestTec(c, latitudes, longitudes, in.threads);
    LatLonGrid map;
    map.latitudes.assign(latitudes.begin(), latitudes.end());
    map.longitudes.assign(longitudes.begin(), longitudes.end());
    map.values = smallest.values;
    std::size_t lowest = 0;
    // The strict comparison keeps the first of equal values, the one furthest north and then
    // furthest west.
    for (std::size_t i = 1; i < map.values.size(); ++i)
        if (map.values[i] < map.values[lowest]) lowest = i;
    MapPictureStyle style;
    // Values lie row by row with longitude fastest: index 200 with 181 longitudes is row 1, column
    // 19, so latitude 69 and longitude -142.
    const double lat = latitudes[lowest / longitudes.size()];
    const double lon = longitudes[lowest % longitudes.size()];
    // Each arg() fills the lowest-numbered marker left, so the calls must keep the order %1 to %6.
    style.title =
        QString(
            "Smallest TEC over every UT, date and F10.7 60 to 300: %1 at %2° %3, %4° %5 (floor %6)")
            .arg(Tecu(map.values[lowest]))
            .arg(std::fabs(lat))
            .arg(lat < 0 ? "S" : "N")
            .arg(std::fabs(lon))
            .arg(lon < 0 ? "W" : "E")
            .arg(Tecu(in.floor));
    style.valueLabel = "smallest TEC (TECU)";
    style.minimum = 0;
    style.graticuleStep = 30;
    return {"fit-smallest-tec.png",
            "Smallest TEC of the file at each place, over every UT, date and F10.7 from 60 to 300",
            Png(DrawLatLonMap(map, style))};
}

}  // namespace

std::vector<PictureFile> DrawAccuracyPictures(const AccuracyPictureInputs& inputs,
                                              const CoefficientSet& coefficients) {
    // Must come before the first drawing: Qt needs an application object to paint text into an
    // image.
    EnsurePaintingApplication();
    const HeldOut heldOut = HeldOutPoints(inputs, coefficients);
    return {ByFlux(heldOut), ByLocalTime(heldOut), ByLatitude(heldOut),
            SmallestTec(inputs, coefficients)};
}

}  // namespace orvane::fit
