#include "fit/fit_pictures.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cmath>

#include "model/tec_model.h"
#include "platform/exceptions.h"
#include "plot/line_plot.h"
#include "plot/map_picture.h"
#include "plot/painting_application.h"
#include "plot/png.h"

namespace orvane::fit {

namespace {

template <typename Value>
std::size_t AxisPosition(const std::vector<Value>& axis, const Value& value, const char* what) {
    const auto found = std::find(axis.begin(), axis.end(), value);
    if (found == axis.end())
        throw Exception(std::string("The reference grid has no ") + what +
                        " needed for the pictures");
    return static_cast<std::size_t>(found - axis.begin());
}

double Orvane(const CoefficientSet& c, float lat, float lon, float ut, float f107, int month,
              int day) {
    return static_cast<double>(EvaluateTec(c, LocateInputs({lat, lon, ut, f107, month, day})));
}

std::vector<char> Png(const QImage& image) {
    const QByteArray bytes = EncodePng(image);
    return {bytes.begin(), bytes.end()};
}

QString MonthName(int month) {
    static const char* names[] = {"January",   "February", "March",    "April",
                                  "May",       "June",     "July",     "August",
                                  "September", "October",  "November", "December"};
    return month >= 1 && month <= 12 ? names[month - 1] : QString::number(month);
}

QString MomentText(const MapMoment& m) {
    return QString("%1 %2, %3 UT, F10.7 %4")
        .arg(m.day)
        .arg(MonthName(m.month))
        .arg(QString::asprintf("%05.2f", static_cast<double>(m.ut)).replace('.', ':'))
        .arg(static_cast<double>(m.f107));
}

std::vector<PictureFile> Maps(const ReferenceGrid& grid, const CoefficientSet& c,
                              const MapMoment& m) {
    const std::size_t date = AxisPosition(grid.dates, MonthDay{m.month, m.day}, "date");
    const std::size_t time = grid.TimeIndex(date, AxisPosition(grid.uts, m.ut, "UT"));
    const std::size_t flux = AxisPosition(grid.fluxes, m.f107, "F10.7 value");
    LatLonGrid iri, orvane, difference;
    for (LatLonGrid* g : {&iri, &orvane, &difference}) {
        g->latitudes.assign(grid.latitudes.begin(), grid.latitudes.end());
        g->longitudes.assign(grid.longitudes.begin(), grid.longitudes.end());
    }
    for (std::size_t a = 0; a < grid.latitudes.size(); ++a)
        for (std::size_t o = 0; o < grid.longitudes.size(); ++o) {
            const double reference = grid.tec[grid.Index(a, o, time, flux)];
            const double model =
                Orvane(c, grid.latitudes[a], grid.longitudes[o], m.ut, m.f107, m.month, m.day);
            iri.values.push_back(reference);
            orvane.values.push_back(model);
            difference.values.push_back(model - reference);
        }
    const double top = std::max(*std::max_element(iri.values.begin(), iri.values.end()),
                                *std::max_element(orvane.values.begin(), orvane.values.end()));
    double largestDifference = 0;
    for (double d : difference.values)
        largestDifference = std::max(largestDifference, std::fabs(d));
    MapPictureStyle style;
    style.valueLabel = "vertical TEC (TECU)";
    style.minimum = 0;
    style.maximum = top;
    style.graticuleStep = 30;
    const QString moment = MomentText(m);
    std::vector<PictureFile> files;
    style.title = "IRI-2020, " + moment;
    files.push_back({"fit-map-iri.png", "IRI-2020 vertical TEC, " + moment.toStdString(),
                     Png(DrawLatLonMap(iri, style))});
    style.title = "ORVANE 4 (fitted aio.bin), " + moment;
    files.push_back({"fit-map-orvane.png",
                     "ORVANE 4 with the fitted aio.bin, " + moment.toStdString(),
                     Png(DrawLatLonMap(orvane, style))});
    style.title = "ORVANE 4 minus IRI-2020, " + moment;
    style.valueLabel = "difference (TECU)";
    style.colours = ColourScale::kDiverging;
    style.minimum = -largestDifference;
    style.maximum = largestDifference;
    files.push_back({"fit-map-difference.png", "ORVANE 4 minus IRI-2020, " + moment.toStdString(),
                     Png(DrawLatLonMap(difference, style))});
    return files;
}

PictureFile Curves(const ReferenceGrid& grid, const CoefficientSet& c, const CurvePlace& place,
                   int month, int day, float lowFlux, float highFlux) {
    const std::size_t a = AxisPosition(grid.latitudes, place.latitude, "latitude");
    const std::size_t o = AxisPosition(grid.longitudes, place.longitude, "longitude");
    const std::size_t date = AxisPosition(grid.dates, MonthDay{month, day}, "date");
    std::vector<LineSeries> series;
    const QColor colours[2][2] = {{QColor(31, 119, 180), QColor(140, 190, 230)},
                                  {QColor(214, 39, 40), QColor(245, 150, 150)}};
    int which = 0;
    for (float f107 : {lowFlux, highFlux}) {
        const std::size_t flux = AxisPosition(grid.fluxes, f107, "F10.7 value");
        LineSeries iri{QString("IRI-2020, F10.7 %1").arg(static_cast<double>(f107)),
                       {},
                       {},
                       colours[which][0]};
        for (std::size_t h = 0; h < grid.uts.size(); ++h) {
            iri.x.push_back(grid.uts[h]);
            iri.y.push_back(grid.tec[grid.Index(a, o, grid.TimeIndex(date, h), flux)]);
        }
        // The model is piecewise linear in UT between nodes 2 h apart: drawn every quarter hour.
        LineSeries model{QString("ORVANE 4, F10.7 %1").arg(static_cast<double>(f107)),
                         {},
                         {},
                         colours[which][1]};
        for (int quarter = 0; quarter < 96; ++quarter) {
            const float ut = static_cast<float>(quarter) / 4;
            model.x.push_back(ut);
            model.y.push_back(Orvane(c, place.latitude, place.longitude, ut, f107, month, day));
        }
        series.push_back(std::move(iri));
        series.push_back(std::move(model));
        ++which;
    }
    LinePlotStyle style;
    const QString where = QString("%1° %2, %3° %4")
                              .arg(std::fabs(place.latitude))
                              .arg(place.latitude < 0 ? "S" : "N")
                              .arg(std::fabs(place.longitude))
                              .arg(place.longitude < 0 ? "W" : "E");
    style.title = QString("Vertical TEC at %1, %2 %3").arg(where).arg(day).arg(MonthName(month));
    style.xLabel = "universal time (h)";
    style.yLabel = "TEC (TECU)";
    style.xMinimum = 0;
    style.xMaximum = 24;
    style.xTickStep = 3;
    style.yMinimum = 0;
    return {"fit-diurnal-" + place.name + ".png",
            "Diurnal TEC at " + where.toStdString() + ", " + std::to_string(day) + " " +
                MonthName(month).toStdString() + ", F10.7 " +
                std::to_string(static_cast<int>(lowFlux)) + " and " +
                std::to_string(static_cast<int>(highFlux)),
            Png(DrawLinePlot(series, style))};
}

}  // namespace

std::vector<PictureFile> DrawFitPictures(const ReferenceGrid& grid,
                                         const CoefficientSet& coefficients,
                                         const MapMoment& moment,
                                         const std::vector<CurvePlace>& places, float lowFlux,
                                         float highFlux) {
    EnsurePaintingApplication();
    std::vector<PictureFile> files = Maps(grid, coefficients, moment);
    for (const CurvePlace& place : places)
        files.push_back(
            Curves(grid, coefficients, place, moment.month, moment.day, lowFlux, highFlux));
    return files;
}

}  // namespace orvane::fit
