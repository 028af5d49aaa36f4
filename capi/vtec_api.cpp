// orvane_vtec and orvane_vtec_many.
#include "capi/vtec_api.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "capi/api_errors.h"
#include "capi/handles.h"
#include "capi/point_jobs.h"
#include "capi/strided.h"
#include "capi/vtec_grid.h"
#include "model/input_order.h"
#include "model/tec_model.h"
#include "orvane/orvane.h"
#include "platform/thread_pool.h"

namespace orvane::capi {

ModelInputs RoundedModelInputs(double latDeg, double lonDeg, double utH, int month, int day,
                               double f107) {
    ModelInputs inputs;
    ReadInputsInOrder([&] { inputs.longitude = RoundedInput("lon", lonDeg); },
                      [&] {
                          inputs.ut = RoundedInput("ut", utH);
                          inputs.month = month;
                          inputs.day = day;
                      },
                      [&] { inputs.latitude = RoundedInput("lat", latDeg); },
                      [&] { inputs.f107 = RoundedInput("f107", f107); });
    return inputs;
}

double VerticalTec(const CoefficientSet& coefficients, double latDeg, double lonDeg, double utH,
                   int month, int day, double f107) {
    const ModelInputs inputs = RoundedModelInputs(latDeg, lonDeg, utH, month, day, f107);
    return static_cast<double>(EvaluateTec(coefficients, LocateInputs(inputs)));
}

namespace {

struct PointArrays {
    Strided<const double> lat, lon, ut;
    Strided<const int> month, day;
    Strided<const double> f107;
    Strided<double> tec;
    Strided<int> status;  // base may be null
};

LocatedInputs LocatedInputsAt(const PointArrays& a, std::size_t i) {
    return LocateInputs(RoundedModelInputs(a.lat.Get(i), a.lon.Get(i), a.ut.Get(i), a.month.Get(i),
                                           a.day.Get(i), a.f107.Get(i)));
}

}  // namespace

}  // namespace orvane::capi

using orvane::capi::Guarded;
using orvane::capi::RequirePointer;

extern "C" {

int orvane_vtec(const orvane_coefficients* coefficients, double lat_deg, double lon_deg,
                double ut_h, int month, int day, double f107, double* tec, orvane_error* err) {
    return Guarded(err, ORVANE_ERROR_INPUT, [&] {
        RequirePointer(coefficients, "coefficients");
        RequirePointer(tec, "tec");
        *tec =
            orvane::capi::VerticalTec(coefficients->set, lat_deg, lon_deg, ut_h, month, day, f107);
    });
}

int orvane_vtec_many(const orvane_coefficients* coefficients, size_t count, const double* lat_deg,
                     ptrdiff_t lat_stride, const double* lon_deg, ptrdiff_t lon_stride,
                     const double* ut_h, ptrdiff_t ut_stride, const int* month,
                     ptrdiff_t month_stride, const int* day, ptrdiff_t day_stride,
                     const double* f107, ptrdiff_t f107_stride, double* tec, ptrdiff_t tec_stride,
                     int* status, ptrdiff_t status_stride, unsigned threads, orvane_error* err) {
    using namespace orvane::capi;
    return GuardedPoints(err, ORVANE_ERROR_INPUT, [&]() -> std::vector<PointFailure> {
        RequirePointer(coefficients, "coefficients");
        if (count == 0) return {};
        RequirePointer(lat_deg, "lat_deg");
        RequirePointer(lon_deg, "lon_deg");
        RequirePointer(ut_h, "ut_h");
        RequirePointer(month, "month");
        RequirePointer(day, "day");
        RequirePointer(f107, "f107");
        RequirePointer(tec, "tec");
        const PointArrays a{{lat_deg, lat_stride}, {lon_deg, lon_stride},  {ut_h, ut_stride},
                            {month, month_stride}, {day, day_stride},      {f107, f107_stride},
                            {tec, tec_stride},     {status, status_stride}};
        if (const auto grid = GridOfPoints(count, a.lat, a.lon, a.ut, a.month, a.day, a.f107);
            grid && ComputeByGridEvaluator(coefficients->set, *grid, a.tec, a.status, threads))
            return {};
        return ComputeModelPoints(count, kVtecPointsPerJob, threads, coefficients->points, a.tec,
                                  a.status, [&](std::size_t i) { return LocatedInputsAt(a, i); });
    });
}

}  // extern "C"
