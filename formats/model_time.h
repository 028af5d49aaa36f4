// A moment as the model's time inputs: month, day and UT the way the window's fields give them
// (UT rounded to a 32-bit float), and the date in UTC where the year is known. The command-line
// tool and the C library both turn UTC times into these, so the rule lives here once.
#pragma once

#include <cstdint>
#include <optional>

#include "formats/calendar_date.h"
#include "formats/iso_time.h"

namespace orvane::formats {

// The model's time inputs and, when the inputs name a year, the date in UTC.
struct ModelTime {
    int32_t month = 1;
    int32_t day = 1;
    float ut = 0;
    std::optional<CalendarDate> date;
};

// The month, day and UT of a moment: UT = hour + minute / 60 + second / 3600 in extended
// precision, rounded to a float as the window's UT field is.
ModelTime ModelTimeOf(const UtcTime& time);

}  // namespace orvane::formats
