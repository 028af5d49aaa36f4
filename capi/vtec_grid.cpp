// orvane_vtec_grid, and the grid path that orvane_vtec_many takes for points that form a grid.
#include "capi/vtec_grid.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "capi/api_errors.h"
#include "capi/handles.h"
#include "capi/point_jobs.h"
#include "capi/vtec_api.h"
#include "model/tec_grid.h"
#include "orvane/orvane.h"
#include "platform/thread_pool.h"

namespace orvane::capi {

namespace {

template <typename T>
bool SameBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Whether element i of `values` has the bits of element 0 for every i < count.
template <typename T>
bool AllAsTheFirst(std::size_t count, Strided<const T> values) {
    if (values.stride == 0) return true;
    const T first = values.Get(0);
    for (std::size_t i = 1; i < count; ++i)
        if (!SameBits(values.Get(i), first)) return false;
    return true;
}

// Whether point r * columns + c has the latitude of row r's first point and the longitude of
// column c of row 0, for every row and column.
bool RunsRowByRow(std::size_t rows, std::size_t columns, Strided<const double> lat,
                  Strided<const double> lon) {
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t first = r * columns;
        const double rowLatitude = lat.Get(first);
        for (std::size_t c = 0; c < columns; ++c)
            if (!SameBits(lat.Get(first + c), rowLatitude) ||
                !SameBits(lon.Get(first + c), lon.Get(c)))
                return false;
    }
    return true;
}

std::vector<float> Rounded(const char* name, std::size_t count, Strided<const double> values) {
    std::vector<float> rounded(count);
    for (std::size_t i = 0; i < count; ++i) rounded[i] = RoundedInput(name, values.Get(i));
    return rounded;
}

// Points per job when a map is written out: some tens of microseconds of copying.
constexpr std::size_t kPointsPerWriteJob = std::size_t{1} << 15;

// Writes one map of the evaluator, rounded to doubles, as points [first, first + map.size()),
// on the pool: at a few nanoseconds a point, one thread would add a tenth to the map's time.
void WriteMap(const std::vector<long double>& map, std::size_t first, Strided<double> tec,
              Strided<int> status, unsigned threads) {
    const std::size_t jobs = (map.size() + kPointsPerWriteJob - 1) / kPointsPerWriteJob;
    RunJobs(jobs, threads, [&](std::size_t job) {
        const std::size_t end = std::min(map.size(), (job + 1) * kPointsPerWriteJob);
        for (std::size_t k = job * kPointsPerWriteJob; k < end; ++k) {
            tec.Set(first + k, static_cast<double>(map[k]));
            if (status.base != nullptr) status.Set(first + k, ORVANE_OK);
        }
    });
}

// The points of the grid, ut_count maps of lat_count x lon_count; ORVANE_ERROR_ARGUMENT when
// their results could not be addressed.
std::size_t GridPointCount(std::size_t latCount, std::size_t lonCount, std::size_t utCount) {
    std::size_t count = 0;
    constexpr auto kMostPoints =
        static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(double);
    if (__builtin_mul_overflow(latCount, lonCount, &count) ||
        __builtin_mul_overflow(count, utCount, &count) || count > kMostPoints)
        throw ApiError(ORVANE_ERROR_ARGUMENT, "A grid of " + std::to_string(latCount) + " x " +
                                                  std::to_string(lonCount) + " x " +
                                                  std::to_string(utCount) + " points is too large");
    return count;
}

std::vector<double> Copied(std::size_t count, Strided<const double> values) {
    std::vector<double> copy(count);
    for (std::size_t i = 0; i < count; ++i) copy[i] = values.Get(i);
    return copy;
}

Strided<const double> Contiguous(const std::vector<double>& values) {
    return {values.data(), sizeof(double)};
}

}  // namespace

bool GridEvaluatorPaysOff(std::size_t rows, std::size_t columns) {
    return rows >= TecGridEvaluator::kTileRows && columns >= TecGridEvaluator::kTileColumns;
}

std::optional<GridPoints> GridOfPoints(std::size_t count, Strided<const double> lat,
                                       Strided<const double> lon, Strided<const double> ut,
                                       Strided<const int> month, Strided<const int> day,
                                       Strided<const double> f107) {
    if (count == 0) return std::nullopt;
    std::size_t columns = 1;
    if (lat.stride == 0)
        columns = count;
    else
        while (columns < count && SameBits(lat.Get(columns), lat.Get(0))) ++columns;
    const std::size_t rows = count / columns;
    Strided<const double> rowLatitudes{lat.base, 0};
    if (count % columns != 0 || !GridEvaluatorPaysOff(rows, columns) ||
        __builtin_mul_overflow(lat.stride, static_cast<std::ptrdiff_t>(columns),
                               &rowLatitudes.stride))
        return std::nullopt;
    if (!AllAsTheFirst(count, ut) || !AllAsTheFirst(count, month) || !AllAsTheFirst(count, day) ||
        !AllAsTheFirst(count, f107) || !RunsRowByRow(rows, columns, lat, lon))
        return std::nullopt;
    return GridPoints{rowLatitudes, rows,       lon,        columns, ut, 1,
                      month.Get(0), day.Get(0), f107.Get(0)};
}

bool ComputeByGridEvaluator(const CoefficientSet& coefficients, const GridPoints& grid,
                            Strided<double> tec, Strided<int> status, unsigned threads) {
    if (!GridEvaluatorPaysOff(grid.rows, grid.columns)) return false;
    // Any fault (an input out of range, an overflow, no memory) is left to the points one by one,
    // which report it for the point where it arises.
    try {
        const std::vector<float> uts = Rounded("ut", grid.times, grid.ut);
        const TecGridEvaluator evaluator(coefficients, Rounded("lat", grid.rows, grid.lat),
                                         Rounded("lon", grid.columns, grid.lon), grid.month,
                                         grid.day, RoundedInput("f107", grid.f107), threads);
        for (std::size_t t = 0; t < grid.times; ++t)
            WriteMap(evaluator.EvaluateAt(uts[t], threads), t * evaluator.PointCount(), tec, status,
                     threads);
        return true;
    } catch (...) {
        return false;
    }
}

double VerticalTecAtGridPoint(const CoefficientSet& coefficients, const GridPoints& grid,
                              std::size_t i) {
    const std::size_t column = i % grid.columns;
    const std::size_t row = i / grid.columns % grid.rows;
    const std::size_t time = i / grid.columns / grid.rows;
    return VerticalTec(coefficients, grid.lat.Get(row), grid.lon.Get(column), grid.ut.Get(time),
                       grid.month, grid.day, grid.f107);
}

}  // namespace orvane::capi

using orvane::capi::Guarded;
using orvane::capi::RequirePointer;

extern "C" {

int orvane_vtec_grid(const orvane_coefficients* coefficients, size_t lat_count,
                     const double* lat_deg, ptrdiff_t lat_stride, size_t lon_count,
                     const double* lon_deg, ptrdiff_t lon_stride, size_t ut_count,
                     const double* ut_h, ptrdiff_t ut_stride, int month, int day, double f107,
                     double* tec, int* status, unsigned threads, orvane_error* err) {
    using namespace orvane::capi;
    return GuardedPoints(err, ORVANE_ERROR_INPUT, [&]() -> std::vector<PointFailure> {
        RequirePointer(coefficients, "coefficients");
        const std::size_t count = GridPointCount(lat_count, lon_count, ut_count);
        if (count == 0) return {};
        RequirePointer(lat_deg, "lat_deg");
        RequirePointer(lon_deg, "lon_deg");
        RequirePointer(ut_h, "ut_h");
        RequirePointer(tec, "tec");
        // The axes are copied first: the results may be written over them.
        const std::vector<double> lat = Copied(lat_count, {lat_deg, lat_stride}),
                                  lon = Copied(lon_count, {lon_deg, lon_stride}),
                                  ut = Copied(ut_count, {ut_h, ut_stride});
        const GridPoints grid{Contiguous(lat),
                              lat_count,
                              Contiguous(lon),
                              lon_count,
                              Contiguous(ut),
                              ut_count,
                              month,
                              day,
                              f107};
        const Strided<double> out{tec, sizeof(double)};
        const Strided<int> codes{status, sizeof(int)};
        if (ComputeByGridEvaluator(coefficients->set, grid, out, codes, threads)) return {};
        return ComputePoints(count, kVtecPointsPerJob, threads, out, codes, [&](std::size_t i) {
            return VerticalTecAtGridPoint(coefficients->set, grid, i);
        });
    });
}

}  // extern "C"
