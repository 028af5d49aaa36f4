// Dates of the Gregorian calendar, written "YYYY-MM-DD", and moments as a date and a time of day.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::formats {

struct CalendarDate {
    int32_t year = 2000;
    int32_t month = 1;
    int32_t day = 1;

    std::chrono::sys_days Days() const;
    std::string Text() const;  // "YYYY-MM-DD"
};

// Four-digit year 0001..9999, two-digit month and day, a real date of the Gregorian calendar;
// nothing for any other text ("2026-02-30", "2026-3-21").
std::optional<CalendarDate> ParseCalendarDate(std::string_view text);

// The date of year 1..9999, month and day if it is a real date of the Gregorian calendar.
std::optional<CalendarDate> CalendarDateOf(int64_t year, int64_t month, int64_t day);

// The date of a day count since 1970-01-01.
CalendarDate DateOf(std::chrono::sys_days days);

// A moment as date and time of day, whole seconds.
struct CalendarTime {
    CalendarDate date;
    int32_t hour = 0, minute = 0, second = 0;

    std::string Text() const;     // "YYYY-MM-DD HH:MM:SS"
    std::string IsoText() const;  // "YYYY-MM-DDTHH:MM:SSZ"
};

// The date plus a whole number of seconds (may cross into later days).
CalendarTime AddSeconds(const CalendarDate& date, int64_t seconds);

// Seconds from 1970-01-01 00:00 to the moment, every day 86,400 of them (no leap seconds).
int64_t SecondsSince1970(const CalendarTime& time);

}  // namespace orvane::formats
