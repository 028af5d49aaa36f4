// Numbers of the map, curve and IONEX commands' options, read by the rules of the window's
// fields with "." as decimal separator. A bad value is a wrong command line: UsageError naming
// the option ("--f107: 'x' is not a valid floating point value").
#pragma once

#include <cstdint>
#include <string_view>

#include "formats/calendar_date.h"

namespace orvane::cli {

using formats::CalendarDate;
using formats::CalendarTime;

// A model input: the value rounded to a 32-bit float, as the window stores it.
float FloatOption(std::string_view option, std::string_view text);

// A whole number (month, day), by the rules of the window's month and day fields.
int32_t IntegerOption(std::string_view option, std::string_view text);

// A grid step or interval, in extended precision.
long double NumberOption(std::string_view option, std::string_view text);

// The largest thread count --threads takes; more than there are cores run as one per core.
inline constexpr unsigned kMaxThreadsOption = 1024;

// A thread count, a whole number from 1 to kMaxThreadsOption: "--threads: '0' is not a whole
// number of threads from 1 to 1024" for any other text.
unsigned ThreadsOption(std::string_view option, std::string_view text);

// The significant digits of the results a command writes, a whole number from 1 to 17 (the most
// a result text has): "--digits: '0' is not a whole number of significant digits from 1 to 17"
// for any other text.
int DigitsOption(std::string_view option, std::string_view text);

// A date "YYYY-MM-DD" of the calendar: "--date: '2026-02-30' is not a date of the calendar
// (YYYY-MM-DD)" for any other text.
CalendarDate DateOption(std::string_view option, std::string_view text);

}  // namespace orvane::cli
