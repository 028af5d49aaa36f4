// orvane_time_inputs: the month, day and UT of a moment counted as POSIX time, as the tool takes
// them from an ISO 8601 time; orvane_parse_time: such a time's text as POSIX time; and the array
// forms of both.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "capi/api_errors.h"
#include "capi/point_jobs.h"
#include "capi/strided.h"
#include "formats/calendar_date.h"
#include "formats/iso_time.h"
#include "formats/model_time.h"
#include "orvane/orvane.h"

namespace orvane::capi {

namespace {

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z in seconds since 1970: the years of the
// calendar dates the tool reads.
constexpr int64_t kFirstSecond = -62135596800;
constexpr int64_t kLastSecond = 253402300799;
constexpr int32_t kNanosecondsPerSecond = 1000000000;

formats::UtcTime UtcTimeOf(int64_t unixSeconds, int32_t nanoseconds) {
    if (nanoseconds < 0 || nanoseconds >= kNanosecondsPerSecond) {
        throw ApiError(ORVANE_ERROR_ARGUMENT,
                       "nanoseconds " + std::to_string(nanoseconds) + " is outside 0 to 999999999");
    }
    if (unixSeconds < kFirstSecond || unixSeconds > kLastSecond) {
        throw ApiError(ORVANE_ERROR_INPUT, "the time " + std::to_string(unixSeconds) +
                                               " s since 1970 lies outside the years 0001 to 9999");
    }
    formats::UtcTime utc;
    utc.time = formats::AddSeconds(formats::CalendarDate{1970, 1, 1}, unixSeconds);
    // The exact quotient correctly rounded, as the tool reads the digits of a fraction.
    utc.secondFraction = static_cast<long double>(nanoseconds) / kNanosecondsPerSecond;
    return utc;
}

orvane_time TimeInputsOf(int64_t unixSeconds, int32_t nanoseconds) {
    const formats::UtcTime utc = UtcTimeOf(unixSeconds, nanoseconds);
    const formats::ModelTime model = formats::ModelTimeOf(utc);
    return {utc.time.date.year, model.month, model.day, model.ut};
}

struct PosixTime {
    int64_t seconds;
    int32_t nanoseconds;
};

PosixTime ParsedTime(const char* text) {
    RequirePointer(text, "text");
    const std::optional<formats::UtcTime> utc = formats::ParseIsoTime(formats::WithoutBlanks(text));
    if (!utc) throw ApiError(ORVANE_ERROR_INPUT, formats::NotAnIsoTimeMessage("time", text));
    int64_t seconds = formats::SecondsSince1970(utc->time);
    // 0 <= fraction < 1, so the count is 0 to 1e9; 1e9 is the next second.
    auto count = static_cast<int32_t>(std::lround(utc->secondFraction * kNanosecondsPerSecond));
    if (count == kNanosecondsPerSecond) {
        ++seconds;
        count = 0;
    }
    return {seconds, count};
}

// Moments or texts per job of the thread pool: about a tenth of a millisecond each, enough that
// handing out jobs costs little beside the work.
constexpr std::size_t kTimesPerJob = 4096;

}  // namespace

}  // namespace orvane::capi

extern "C" {

int orvane_time_inputs(int64_t unix_seconds, int32_t nanoseconds, orvane_time* time,
                       orvane_error* err) {
    using namespace orvane::capi;
    return Guarded(err, ORVANE_ERROR_INPUT, [&] {
        RequirePointer(time, "time");
        *time = TimeInputsOf(unix_seconds, nanoseconds);
    });
}

int orvane_parse_time(const char* text, int64_t* unix_seconds, int32_t* nanoseconds,
                      orvane_error* err) {
    using namespace orvane::capi;
    return Guarded(err, ORVANE_ERROR_INPUT, [&] {
        RequirePointer(text, "text");
        RequirePointer(unix_seconds, "unix_seconds");
        RequirePointer(nanoseconds, "nanoseconds");
        const PosixTime parsed = ParsedTime(text);
        *unix_seconds = parsed.seconds;
        *nanoseconds = parsed.nanoseconds;
    });
}

int orvane_time_inputs_many(size_t count, const int64_t* unix_seconds, ptrdiff_t seconds_stride,
                            const int32_t* nanoseconds, ptrdiff_t nanoseconds_stride, int* year,
                            ptrdiff_t year_stride, int* month, ptrdiff_t month_stride, int* day,
                            ptrdiff_t day_stride, double* ut_h, ptrdiff_t ut_stride, int* status,
                            ptrdiff_t status_stride, unsigned threads, orvane_error* err) {
    using namespace orvane::capi;
    return GuardedPoints(err, ORVANE_ERROR_INPUT, [&]() -> std::vector<PointFailure> {
        if (count == 0) return {};
        RequirePointer(unix_seconds, "unix_seconds");
        RequirePointer(nanoseconds, "nanoseconds");
        RequirePointer(year, "year");
        RequirePointer(month, "month");
        RequirePointer(day, "day");
        RequirePointer(ut_h, "ut_h");
        const Strided<const int64_t> secondsIn{unix_seconds, seconds_stride};
        const Strided<const int32_t> nanosecondsIn{nanoseconds, nanoseconds_stride};
        const Strided<int> yearOut{year, year_stride}, monthOut{month, month_stride},
            dayOut{day, day_stride};
        const Strided<double> utOut{ut_h, ut_stride};
        const auto store = [&](std::size_t i, const orvane_time& time) {
            yearOut.Set(i, time.year);
            monthOut.Set(i, time.month);
            dayOut.Set(i, time.day);
            utOut.Set(i, time.ut_h);
        };
        return ComputeEach(
            count, kTimesPerJob, threads, ORVANE_ERROR_INPUT, {status, status_stride},
            [&](std::size_t i) { store(i, TimeInputsOf(secondsIn.Get(i), nanosecondsIn.Get(i))); },
            [&](std::size_t i) {
                store(i, {-1, -1, -1, std::numeric_limits<double>::quiet_NaN()});
            });
    });
}

int orvane_parse_time_many(size_t count, const char* const* texts, int64_t* unix_seconds,
                           ptrdiff_t seconds_stride, int32_t* nanoseconds,
                           ptrdiff_t nanoseconds_stride, int* status, ptrdiff_t status_stride,
                           unsigned threads, orvane_error* err) {
    using namespace orvane::capi;
    return GuardedPoints(err, ORVANE_ERROR_INPUT, [&]() -> std::vector<PointFailure> {
        if (count == 0) return {};
        RequirePointer(texts, "texts");
        RequirePointer(unix_seconds, "unix_seconds");
        RequirePointer(nanoseconds, "nanoseconds");
        const Strided<int64_t> secondsOut{unix_seconds, seconds_stride};
        const Strided<int32_t> nanosecondsOut{nanoseconds, nanoseconds_stride};
        const auto store = [&](std::size_t i, const PosixTime& time) {
            secondsOut.Set(i, time.seconds);
            nanosecondsOut.Set(i, time.nanoseconds);
        };
        return ComputeEach(
            count, kTimesPerJob, threads, ORVANE_ERROR_INPUT, {status, status_stride},
            [&](std::size_t i) { store(i, ParsedTime(texts[i])); },
            [&](std::size_t i) {
                store(i, {std::numeric_limits<int64_t>::min(), -1});
            });
    });
}

}  // extern "C"
