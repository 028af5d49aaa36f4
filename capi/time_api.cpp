// orvane_time_inputs: the month, day and UT of a moment counted as POSIX time, as the tool takes
// them from an ISO 8601 time; orvane_parse_time: such a time's text as POSIX time.
#include <cmath>
#include <cstdint>
#include <string>

#include "capi/api_errors.h"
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

}  // namespace

}  // namespace orvane::capi

extern "C" {

int orvane_time_inputs(int64_t unix_seconds, int32_t nanoseconds, orvane_time* time,
                       orvane_error* err) {
    using namespace orvane::capi;
    return Guarded(err, ORVANE_ERROR_INPUT, [&] {
        RequirePointer(time, "time");
        const orvane::formats::UtcTime utc = UtcTimeOf(unix_seconds, nanoseconds);
        const orvane::formats::ModelTime model = orvane::formats::ModelTimeOf(utc);
        time->year = utc.time.date.year;
        time->month = model.month;
        time->day = model.day;
        time->ut_h = model.ut;
    });
}

int orvane_parse_time(const char* text, int64_t* unix_seconds, int32_t* nanoseconds,
                      orvane_error* err) {
    using namespace orvane::capi;
    return Guarded(err, ORVANE_ERROR_INPUT, [&] {
        RequirePointer(text, "text");
        RequirePointer(unix_seconds, "unix_seconds");
        RequirePointer(nanoseconds, "nanoseconds");
        const std::optional<orvane::formats::UtcTime> utc =
            orvane::formats::ParseIsoTime(orvane::formats::WithoutBlanks(text));
        if (!utc)
            throw ApiError(ORVANE_ERROR_INPUT, orvane::formats::NotAnIsoTimeMessage("time", text));
        int64_t seconds = orvane::formats::SecondsSince1970(utc->time);
        // 0 <= fraction < 1, so the count is 0 to 1e9; 1e9 is the next second.
        auto count = static_cast<int32_t>(std::lround(utc->secondFraction * kNanosecondsPerSecond));
        if (count == kNanosecondsPerSecond) {
            ++seconds;
            count = 0;
        }
        *unix_seconds = seconds;
        *nanoseconds = count;
    });
}

}  // extern "C"
