// The tables of daily F10.7 for the C library, and their lookups one date at a time or in arrays.
#include <chrono>
#include <cstddef>
#include <limits>
#include <new>
#include <vector>

#include "capi/api_errors.h"
#include "capi/handles.h"
#include "capi/point_jobs.h"
#include "capi/strided.h"
#include "capi/text_buffer.h"
#include "orvane/orvane.h"

namespace orvane::capi {

// The C enumerations carry the values of the core's, so that one converts to the other.
static_assert(ORVANE_F107_OBSERVED == static_cast<int>(formats::F107Type::kObserved) &&
              ORVANE_F107_INTERPOLATED == static_cast<int>(formats::F107Type::kInterpolated) &&
              ORVANE_F107_FORECAST == static_cast<int>(formats::F107Type::kForecast));
// orvane_f107_value_name also tests a type and a mean against the first and last of their
// enumerations, so the values in between must stay consecutive.
static_assert(ORVANE_F107_CENTRED == static_cast<int>(formats::Mean81Kind::kCentred) &&
              ORVANE_F107_TRAILING == static_cast<int>(formats::Mean81Kind::kTrailing) &&
              ORVANE_F107_GIVEN == static_cast<int>(formats::Mean81Kind::kGiven));

namespace {

// The ranges are tested before the numbers reach chrono, whose month and day hold only values up
// to 255, so that a month of 257 cannot pass as another one. ok() then settles the length of the
// month: 2023-02-29 is refused and 2024-02-29 accepted.
formats::CalendarDate RealDate(int year, int month, int day) {
    const bool real = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                      day <= 31 &&
                      std::chrono::year_month_day(std::chrono::year(year) /
                                                  std::chrono::month(static_cast<unsigned>(month)) /
                                                  std::chrono::day(static_cast<unsigned>(day)))
                          .ok();
    if (!real) {
        throw ApiError(ORVANE_ERROR_ARGUMENT, "the date " + std::to_string(year) + "-" +
                                                  std::to_string(month) + "-" +
                                                  std::to_string(day) + " does not exist");
    }
    return {year, month, day};
}

// Each part is optional, so a caller may ask for the year alone.
void Split(const formats::CalendarDate& date, int* year, int* month, int* day) {
    if (year != nullptr) *year = date.year;
    if (month != nullptr) *month = date.month;
    if (day != nullptr) *day = date.day;
}

// The tables keep the order of the paths. A null or unreadable path throws, and the tables read
// before it are released with the vector, so a list is loaded whole or not at all.
orvane_f107_table* LoadTables(const std::vector<const char*>& paths) {
    std::vector<formats::NamedF107Table> tables;
    for (const char* path : paths) {
        RequirePointer(path, "path");
        tables.push_back({path, formats::F107Table::Read(path)});
    }
    return new orvane_f107_table{formats::F107Tables(std::move(tables))};
}

// The value of the date, or ORVANE_ERROR_OUTSIDE_TABLE with the reason none of the tables has
// one.
orvane_f107_value Lookup(const orvane_f107_table* table, int year, int month, int day, int kind,
                         int flags) {
    RequirePointer(table, "table");
    if (kind != ORVANE_F107_MEAN_81DAY && kind != ORVANE_F107_DAILY) {
        throw ApiError(ORVANE_ERROR_ARGUMENT,
                       "kind must be ORVANE_F107_MEAN_81DAY or ORVANE_F107_DAILY");
    }
    if ((flags & ~ORVANE_F107_WITH_FORECAST) != 0)
        throw ApiError(ORVANE_ERROR_ARGUMENT, "flags may only be ORVANE_F107_WITH_FORECAST");
    // A date that does not exist is a wrong argument, while a real date without a value is
    // ORVANE_ERROR_OUTSIDE_TABLE below, so the caller can tell a mistake from a gap in the tables.
    const formats::CalendarDate date = RealDate(year, month, day);
    const bool forecast = (flags & ORVANE_F107_WITH_FORECAST) != 0;
    const auto found = table->tables.Find(
        date, kind == ORVANE_F107_DAILY ? formats::F107Kind::kDaily : formats::F107Kind::kMean81,
        forecast);
    if (!found) {
        throw ApiError(ORVANE_ERROR_OUTSIDE_TABLE,
                       table->tables.MissingReason(date, forecast, "ORVANE_F107_WITH_FORECAST"));
    }
    // Filled by position: the value, its type, then the kind of its mean. The casts rely on the
    // static_asserts above.
    return {found->value.value, static_cast<int>(found->value.type),
            static_cast<int>(found->value.mean81Kind)};
}

// Dates per job of the thread pool: about a tenth of a millisecond of lookups.
constexpr std::size_t kDatesPerJob = 4096;

}  // namespace

}  // namespace orvane::capi

extern "C" {

orvane_f107_table* orvane_f107_load(const char* path, orvane_error* err) {
    // The address of the parameter makes a list of one. A null path thus passes the check of the
    // list and is refused in LoadTables, under the name "path".
    return orvane_f107_load_list(&path, 1, err);
}

orvane_f107_table* orvane_f107_load_list(const char* const* paths, size_t count,
                                         orvane_error* err) {
    // Stays null unless every table was read; the status of Guarded is dropped, since null already
    // tells of the fault. The caller frees the handle with orvane_f107_free.
    orvane_f107_table* loaded = nullptr;
    orvane::capi::Guarded(err, ORVANE_ERROR_FILE, [&] {
        // Both checks must come before the vector below, which reads the list through `paths`.
        orvane::capi::RequirePointer(paths, "paths");
        if (count == 0)
            throw orvane::capi::ApiError(ORVANE_ERROR_ARGUMENT, "count: no table to load");
        loaded = orvane::capi::LoadTables(std::vector<const char*>(paths, paths + count));
    });
    return loaded;
}

void orvane_f107_free(orvane_f107_table* table) {
    delete table;
}

size_t orvane_f107_user_table_path(char* buffer, size_t size) {
    const auto path = orvane::formats::UserF107TablePath();
    // When there is no such path, the caller gets an empty string.
    return orvane::capi::CopyToBuffer(path ? path->string() : std::string(), buffer, size);
}

void orvane_f107_range(const orvane_f107_table* table, int* first_year, int* first_month,
                       int* first_day, int* last_year, int* last_month, int* last_day) {
    if (table == nullptr) return;
    // Only the first table's range is given, even when several were loaded. front() needs at least
    // one table, which orvane_f107_load_list ensures by refusing a count of 0.
    const orvane::formats::F107Table& first = table->tables.Tables().front().table;
    orvane::capi::Split(first.First(), first_year, first_month, first_day);
    orvane::capi::Split(first.Last(), last_year, last_month, last_day);
}

int orvane_f107(const orvane_f107_table* table, int year, int month, int day, int kind,
                double* f107, orvane_error* err) {
    using namespace orvane::capi;
    // The flags are passed as 0, so forecasts are not asked for; orvane_f107_lookup can do that.
    // The output is assigned only after Lookup has returned, so it keeps its old value on a fault.
    return Guarded(err, ORVANE_ERROR_INTERNAL, [&] {
        RequirePointer(f107, "f107");
        *f107 = Lookup(table, year, month, day, kind, 0).f107;
    });
}

int orvane_f107_lookup(const orvane_f107_table* table, int year, int month, int day, int kind,
                       int flags, orvane_f107_value* value, orvane_error* err) {
    using namespace orvane::capi;
    return Guarded(err, ORVANE_ERROR_INTERNAL, [&] {
        RequirePointer(value, "value");
        *value = Lookup(table, year, month, day, kind, flags);
    });
}

int orvane_f107_lookup_many(const orvane_f107_table* table, size_t count, const int* year,
                            ptrdiff_t year_stride, const int* month, ptrdiff_t month_stride,
                            const int* day, ptrdiff_t day_stride, int kind, int flags, double* f107,
                            ptrdiff_t f107_stride, int* type, ptrdiff_t type_stride, int* mean,
                            ptrdiff_t mean_stride, int* status, ptrdiff_t status_stride,
                            unsigned threads, orvane_error* err) {
    using namespace orvane::capi;
    return GuardedPoints(err, ORVANE_ERROR_INTERNAL, [&]() -> std::vector<PointFailure> {
        RequirePointer(table, "table");
        // A null table is refused even for no dates. The kind and the flags are checked in Lookup,
        // date by date, so with a count of 0 they are not looked at.
        if (count == 0) return {};
        RequirePointer(year, "year");
        RequirePointer(month, "month");
        RequirePointer(day, "day");
        RequirePointer(f107, "f107");
        const Strided<const int> yearIn{year, year_stride}, monthIn{month, month_stride},
            dayIn{day, day_stride};
        const Strided<double> f107Out{f107, f107_stride};
        const Strided<int> typeOut{type, type_stride}, meanOut{mean, mean_stride};
        // Shared by the two actions below, so a found value and a missing one go to the same
        // outputs. Type and mean are optional: their views may have a null base and are then never
        // written through.
        const auto store = [&](std::size_t i, const orvane_f107_value& value) {
            f107Out.Set(i, value.f107);
            if (type != nullptr) typeOut.Set(i, value.type);
            if (mean != nullptr) meanOut.Set(i, value.mean);
        };
        return ComputeEach(
            count, kDatesPerJob, threads, ORVANE_ERROR_INTERNAL, {status, status_stride},
            [&](std::size_t i) {
                store(i, Lookup(table, yearIn.Get(i), monthIn.Get(i), dayIn.Get(i), kind, flags));
            },
            [&](std::size_t i) {
                // Marks an entry without a value, with NaN for the number and -1 for both type and
                // mean, so that nothing old stays in the caller's arrays.
                store(i, {std::numeric_limits<double>::quiet_NaN(), -1, -1});
            });
    });
}

const char* orvane_f107_value_name(int kind, const orvane_f107_value* value) {
    using namespace orvane::formats;
    // The struct is the caller's and may hold any numbers, so they are checked before the casts
    // below. The mean must be in range for a daily value too. Whatever does not fit gives an empty
    // string, not null.
    if (value == nullptr || (kind != ORVANE_F107_MEAN_81DAY && kind != ORVANE_F107_DAILY) ||
        value->type < ORVANE_F107_OBSERVED || value->type > ORVANE_F107_FORECAST ||
        value->mean < ORVANE_F107_CENTRED || value->mean > ORVANE_F107_GIVEN)
        return "";
    F107Value described;
    described.kind = kind == ORVANE_F107_DAILY ? F107Kind::kDaily : F107Kind::kMean81;
    described.type = static_cast<F107Type>(value->type);
    described.mean81Kind = static_cast<Mean81Kind>(value->mean);
    return described.Token().data();
}

}  // extern "C"
