// The effective F10.7 for the C library: the fit of formats/timed_effective_f107.h on arrays of
// observations, and the values' file of formats/effective_f107_values.h.
#include <algorithm>
#include <limits>
#include <new>
#include <vector>

#include "capi/api_errors.h"
#include "capi/handles.h"
#include "capi/point_jobs.h"
#include "capi/strided.h"
#include "formats/timed_effective_f107.h"
#include "orvane/orvane.h"
#include "platform/atomic_output.h"
#include "platform/thread_pool.h"

namespace orvane::capi {

using formats::EffectiveF107Form;

// Forms and bases are converted by plain casts, inwards in Request and outwards in
// orvane_effective_values_describe, so a value changed on one side only has to stop the build.
static_assert(ORVANE_EFFECTIVE_SINGLE == static_cast<int>(EffectiveF107Form::kSingle) &&
              ORVANE_EFFECTIVE_PER_MAP == static_cast<int>(EffectiveF107Form::kPerMap) &&
              ORVANE_EFFECTIVE_LATITUDE == static_cast<int>(EffectiveF107Form::kLatitude));
static_assert(ORVANE_BASIS_MODIP == static_cast<int>(LatitudeBasis::kModip) &&
              ORVANE_BASIS_SIN_LATITUDE == static_cast<int>(LatitudeBasis::kSineLatitude));

namespace {

constexpr std::size_t kPointsPerJob = 512;

// The index counts from 0 and the message from 1: index 0 is reported as "Observation 1". The
// fault is ORVANE_ERROR_INPUT because the date is part of the data, while EffectiveAt reports a
// wrong date as ORVANE_ERROR_ARGUMENT.
formats::CalendarDate RealDate(std::size_t index, int year, int month, int day) {
    const std::optional<formats::CalendarDate> date = formats::CalendarDateOf(year, month, day);
    if (!date) {
        throw ApiError(ORVANE_ERROR_INPUT, "Observation " + std::to_string(index + 1) +
                                               ": the date " + std::to_string(year) + "-" +
                                               std::to_string(month) + "-" + std::to_string(day) +
                                               " does not exist");
    }
    return *date;
}

// The observations rounded as the tool rounds its fields.
std::vector<formats::TimedTecObservation> Observations(const orvane_observations& o) {
    // The pointers are checked before the count is looked at, so a null array is refused even when
    // there are no observations.
    RequirePointer(o.year, "observations->year");
    RequirePointer(o.month, "observations->month");
    RequirePointer(o.day, "observations->day");
    RequirePointer(o.ut_h, "observations->ut_h");
    RequirePointer(o.lat_deg, "observations->lat_deg");
    RequirePointer(o.lon_deg, "observations->lon_deg");
    RequirePointer(o.vtec, "observations->vtec");
    RequirePointer(o.f107, "observations->f107");
    const Strided<const int> year{o.year, o.year_stride}, month{o.month, o.month_stride},
        day{o.day, o.day_stride};
    const Strided<const double> ut{o.ut_h, o.ut_stride}, lat{o.lat_deg, o.lat_stride},
        lon{o.lon_deg, o.lon_stride}, vtec{o.vtec, o.vtec_stride}, f107{o.f107, o.f107_stride};
    std::vector<formats::TimedTecObservation> observations(o.count);
    for (std::size_t i = 0; i < o.count; ++i) {
        formats::TimedTecObservation& t = observations[i];
        // The first impossible date or overflowing field throws and ends the whole call; no
        // observation is left out silently.
        t.date = RealDate(i, year.Get(i), month.Get(i), day.Get(i));
        t.longitude = RoundedInput("lon", lon.Get(i));
        t.ut = RoundedInput("ut", ut.Get(i));
        t.latitude = RoundedInput("lat", lat.Get(i));
        t.f107Before = RoundedInput("f107", f107.Get(i));
        t.vtec = vtec.Get(i);
        // The arrays name no stations, so each observation's own place serves as its station. It
        // is built from the rounded latitude and longitude, so places that round to the same
        // floats get equal stations.
        t.station = {t.latitude, t.longitude, 0};
    }
    return observations;
}

// C passes the enumerations as plain ints, so they are checked here, before the casts below. The
// range test on the form relies on the values from ORVANE_EFFECTIVE_SINGLE to
// ORVANE_EFFECTIVE_LATITUDE being consecutive; a form added after the last one must move the upper
// bound.
formats::TimedEffectiveF107Request Request(int form, int basis, int flags, unsigned threads) {
    if (form < ORVANE_EFFECTIVE_SINGLE || form > ORVANE_EFFECTIVE_LATITUDE)
        throw ApiError(ORVANE_ERROR_ARGUMENT, "form must be an orvane_effective_form");
    if (basis != ORVANE_BASIS_MODIP && basis != ORVANE_BASIS_SIN_LATITUDE)
        throw ApiError(ORVANE_ERROR_ARGUMENT, "basis must be an orvane_latitude_basis");
    // Masks out the known flag and refuses whatever bits remain, so an unknown flag is an error
    // and is not ignored.
    if ((flags & ~ORVANE_EFFECTIVE_PER_HOUR) != 0)
        throw ApiError(ORVANE_ERROR_ARGUMENT, "flags may only be ORVANE_EFFECTIVE_PER_HOUR");
    formats::TimedEffectiveF107Request request;
    request.form = static_cast<EffectiveF107Form>(form);
    request.basis = static_cast<LatitudeBasis>(basis);
    request.grouping = (flags & ORVANE_EFFECTIVE_PER_HOUR) != 0
                           ? formats::EffectiveF107Grouping::kPerHour
                           : formats::EffectiveF107Grouping::kPerTime;
    request.threads = threads;
    return request;
}

// The result is filled by position, so the order here must stay that of the fields of
// orvane_fit_statistics.
orvane_fit_statistics StatisticsOf(const TecFitStatistics& statistics) {
    return {statistics.rms, statistics.bias, statistics.points};
}

// The caller's arrays for one call, shared by all its points. The bases of lat and lon may be null
// as well when the values do not vary with place, since EffectiveAt then leaves them unread. The
// members are filled by position in orvane_effective_values_f107, so their order matters.
struct LookupArrays {
    Strided<const int> year, month, day;
    Strided<const double> ut, lat, lon;
    Strided<double> f107;
    Strided<int> status;  // base may be null
};

// The value for point i: the date and time choose a row of the values, and the row is then
// evaluated at the point's place. Every fault leaves as an exception, and the result is returned,
// not stored, so that the caller decides what goes into the output arrays.
double EffectiveAt(const formats::EffectiveF107Values& values, const LookupArrays& a, std::size_t i,
                   bool persist) {
    const std::optional<formats::CalendarDate> date =
        formats::CalendarDateOf(a.year.Get(i), a.month.Get(i), a.day.Get(i));
    if (!date) {
        throw ApiError(ORVANE_ERROR_ARGUMENT, "the date " + std::to_string(a.year.Get(i)) + "-" +
                                                  std::to_string(a.month.Get(i)) + "-" +
                                                  std::to_string(a.day.Get(i)) + " does not exist");
    }
    const float ut = RoundedInput("ut", a.ut.Get(i));
    formats::EffectiveF107Lookup lookup;
    try {
        lookup = formats::FindEffectiveF107(values, *date, ut, persist, "ORVANE_EFFECTIVE_PERSIST");
    } catch (const ApiError&) {
        // An ApiError is an Exception too; without this handler the next one would replace its
        // code with ORVANE_ERROR_OUTSIDE_TABLE.
        throw;
    } catch (const Exception& error) {
        // Any other Exception from the search keeps its message but gets the code that tells the
        // caller the values have nothing for this date and time. Left alone, it would count as the
        // general fault of the call.
        throw ApiError(ORVANE_ERROR_OUTSIDE_TABLE, error.Message());
    }
    // Values that are the same everywhere are evaluated at 0, 0, because lat and lon may be null
    // here and must not be read.
    if (!formats::VariesWithPlace(values))
        return formats::EffectiveF107At(values, lookup.row, 0, 0, *date);
    return formats::EffectiveF107At(values, lookup.row, RoundedInput("lat", a.lat.Get(i)),
                                    RoundedInput("lon", a.lon.Get(i)), *date);
}

}  // namespace

}  // namespace orvane::capi

using orvane::capi::Guarded;
using orvane::capi::RequirePointer;

extern "C" {

int orvane_effective_f107(const orvane_coefficients* coefficients,
                          const orvane_observations* observations, int form, int basis, int flags,
                          unsigned threads, orvane_effective_values** values,
                          orvane_effective_f107_fit* fit, orvane_error* err) {
    using namespace orvane::capi;
    // Done before anything can fail, so after an error the caller finds null, which
    // orvane_effective_values_free accepts.
    if (values != nullptr) *values = nullptr;
    // ORVANE_ERROR_INPUT is the code for a plain Exception from the fit, which is thus reported as
    // a fault of the observations.
    return Guarded(err, ORVANE_ERROR_INPUT, [&] {
        RequirePointer(coefficients, "coefficients");
        RequirePointer(observations, "observations");
        // The options are checked before the observations are copied, so a wrong form or flag is
        // reported ahead of any fault in the data and without the cost of reading it.
        const orvane::formats::TimedEffectiveF107Request request =
            Request(form, basis, flags, threads);
        const std::vector<orvane::formats::TimedTecObservation> timed = Observations(*observations);
        orvane::formats::TimedEffectiveF107 result =
            orvane::formats::FitTimedEffectiveF107(coefficients->set, timed, request);
        // Must come before the values are moved out below, since the number of rows is read from
        // result.values.
        if (fit != nullptr) {
            *fit = {StatisticsOf(result.fit.before), StatisticsOf(result.fit.after),
                    result.fit.dropped, result.places, result.values.rows.size()};
        }
        // The new handle belongs to the caller, who releases it with orvane_effective_values_free.
        // With a null `values` only the statistics are returned and the fitted values are dropped.
        if (values != nullptr) *values = new orvane_effective_values{std::move(result.values)};
    });
}

orvane_effective_values* orvane_effective_values_load(const char* path, orvane_error* err) {
    orvane_effective_values* loaded = nullptr;
    // The status is not returned here: a null result tells of the fault and `err`, if given, says
    // which. `loaded` is set only once the file has been read and the handle made.
    Guarded(err, ORVANE_ERROR_FILE, [&] {
        RequirePointer(path, "path");
        loaded = new orvane_effective_values{orvane::formats::ReadEffectiveF107File(path)};
    });
    return loaded;
}

int orvane_effective_values_save(const orvane_effective_values* values, const char* path,
                                 orvane_error* err) {
    return Guarded(err, ORVANE_ERROR_FILE, [&] {
        RequirePointer(values, "values");
        RequirePointer(path, "path");
        orvane::AtomicOutputFile out(path);
        out.Stream() << orvane::formats::EffectiveF107ValuesText(values->values);
        // Reached only when the text has been made and written to the stream without an exception.
        out.Commit();
    });
}

void orvane_effective_values_free(orvane_effective_values* values) {
    delete values;
}

void orvane_effective_values_describe(const orvane_effective_values* values,
                                      orvane_effective_info* info) {
    // There is no error argument, so with a null on either side the call does nothing and `info`
    // keeps what it held.
    if (values == nullptr || info == nullptr) return;
    const orvane::formats::EffectiveF107Values& v = values->values;
    *info = {static_cast<int>(v.form), static_cast<int>(v.basis), v.basisLow, v.basisHigh,
             v.rows.size()};
}

int orvane_effective_values_row(const orvane_effective_values* values, size_t row,
                                orvane_effective_row* out, orvane_error* err) {
    using namespace orvane::capi;
    return Guarded(err, ORVANE_ERROR_INTERNAL, [&] {
        RequirePointer(values, "values");
        RequirePointer(out, "out");
        // Rows count from 0: of 3 rows, 0 to 2 are valid and 3 is refused. A negative number from
        // the caller arrives as a huge size_t and is refused as well.
        if (row >= values->values.rows.size()) {
            throw ApiError(ORVANE_ERROR_ARGUMENT, "row " + std::to_string(row) + " is beyond the " +
                                                      std::to_string(values->values.rows.size()) +
                                                      " rows");
        }
        const orvane::formats::EffectiveF107Row& r = values->values.rows[row];
        // Built apart and zeroed first, so a row without figures has has_figures 0 and zeros in
        // the figures' fields, and the caller's struct is written only as a whole.
        orvane_effective_row result{};
        result.valid_from = orvane::formats::SecondsSince1970(r.validFrom);
        result.valid_to = orvane::formats::SecondsSince1970(r.validTo);
        // Copies all of the row's coefficients, so the array in the C struct must be at least as
        // long as r.f.
        std::copy(r.f.begin(), r.f.end(), result.f);
        if (r.figures) {
            result.has_figures = 1;
            result.points = r.figures->points;
            result.places = r.figures->places;
            result.rms_before = r.figures->rmsBefore;
            result.bias_before = r.figures->biasBefore;
            result.rms_after = r.figures->rmsAfter;
            result.bias_after = r.figures->biasAfter;
        }
        *out = result;
    });
}

int orvane_effective_values_f107(const orvane_effective_values* values, size_t count,
                                 const int* year, ptrdiff_t year_stride, const int* month,
                                 ptrdiff_t month_stride, const int* day, ptrdiff_t day_stride,
                                 const double* ut_h, ptrdiff_t ut_stride, const double* lat_deg,
                                 ptrdiff_t lat_stride, const double* lon_deg, ptrdiff_t lon_stride,
                                 int flags, double* f107, ptrdiff_t f107_stride, int* status,
                                 ptrdiff_t status_stride, unsigned threads, orvane_error* err) {
    using namespace orvane::capi;
    return GuardedPoints(err, ORVANE_ERROR_INPUT, [&]() -> std::vector<PointFailure> {
        RequirePointer(values, "values");
        if ((flags & ~ORVANE_EFFECTIVE_PERSIST) != 0)
            throw ApiError(ORVANE_ERROR_ARGUMENT, "flags may only be ORVANE_EFFECTIVE_PERSIST");
        // The handle and the flags are checked even for no points, but the arrays are not, so they
        // may be null when count is 0.
        if (count == 0) return {};
        RequirePointer(year, "year");
        RequirePointer(month, "month");
        RequirePointer(day, "day");
        RequirePointer(ut_h, "ut_h");
        RequirePointer(f107, "f107");
        // Only values that vary with place need the places; for the others lat_deg and lon_deg may
        // be null. `status` is not required in either case.
        if (orvane::formats::VariesWithPlace(values->values)) {
            RequirePointer(lat_deg, "lat_deg");
            RequirePointer(lon_deg, "lon_deg");
        }
        const LookupArrays arrays{{year, year_stride},   {month, month_stride},
                                  {day, day_stride},     {ut_h, ut_stride},
                                  {lat_deg, lat_stride}, {lon_deg, lon_stride},
                                  {f107, f107_stride},   {status, status_stride}};
        // The jobs use the handle and the local arrays by reference, so the handle must not be
        // freed by another thread while the call runs.
        const bool persist = (flags & ORVANE_EFFECTIVE_PERSIST) != 0;
        return ComputePoints(
            count, kPointsPerJob, threads, arrays.f107, arrays.status,
            [&](std::size_t i) { return EffectiveAt(values->values, arrays, i, persist); });
    });
}

}  // extern "C"
