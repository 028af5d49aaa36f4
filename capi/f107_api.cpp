// The table of daily F10.7 for the C library.
#include <chrono>
#include <new>

#include "capi/api_errors.h"
#include "capi/handles.h"
#include "orvane/orvane.h"

namespace orvane::capi {

namespace {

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

void Split(const formats::CalendarDate& date, int* year, int* month, int* day) {
    if (year != nullptr) *year = date.year;
    if (month != nullptr) *month = date.month;
    if (day != nullptr) *day = date.day;
}

}  // namespace

}  // namespace orvane::capi

extern "C" {

orvane_f107_table* orvane_f107_load(const char* path, orvane_error* err) {
    orvane_f107_table* loaded = nullptr;
    orvane::capi::Guarded(err, ORVANE_ERROR_FILE, [&] {
        orvane::capi::RequirePointer(path, "path");
        loaded = new orvane_f107_table{orvane::formats::F107Table::Read(path)};
    });
    return loaded;
}

void orvane_f107_free(orvane_f107_table* table) {
    delete table;
}

void orvane_f107_range(const orvane_f107_table* table, int* first_year, int* first_month,
                       int* first_day, int* last_year, int* last_month, int* last_day) {
    if (table == nullptr) return;
    orvane::capi::Split(table->table.First(), first_year, first_month, first_day);
    orvane::capi::Split(table->table.Last(), last_year, last_month, last_day);
}

int orvane_f107(const orvane_f107_table* table, int year, int month, int day, int kind,
                double* f107, orvane_error* err) {
    using namespace orvane::capi;
    return Guarded(err, ORVANE_ERROR_INTERNAL, [&] {
        RequirePointer(table, "table");
        RequirePointer(f107, "f107");
        if (kind != ORVANE_F107_MEAN_81DAY && kind != ORVANE_F107_DAILY) {
            throw ApiError(ORVANE_ERROR_ARGUMENT,
                           "kind must be ORVANE_F107_MEAN_81DAY or ORVANE_F107_DAILY");
        }
        const orvane::formats::CalendarDate date = RealDate(year, month, day);
        const orvane::formats::F107Day* found = table->table.Find(date);
        if (found == nullptr) {
            throw ApiError(
                ORVANE_ERROR_OUTSIDE_TABLE,
                date.Text() + " lies outside the F10.7 table (" + table->table.RangeText() + ")");
        }
        *f107 = kind == ORVANE_F107_DAILY ? found->f107 : found->f107Mean81;
    });
}

}  // extern "C"
