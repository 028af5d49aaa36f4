// Moments in UTC written in ISO 8601 ("2017-01-01T12:30Z", "2017-01-01 12:30:15+02:00") and
// times of day ("12:30", "12:30:15.5"), and the universal time in hours that the model takes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/calendar_date.h"

namespace orvane::formats {

// A moment in UTC: date and time of day to whole seconds, and the fraction of a second after them.
struct UtcTime {
    CalendarTime time;
    long double secondFraction = 0;  // 0 <= fraction < 1
};

// A time of day from 00:00 to 24:00 (which is the end of the day).
struct TimeOfDay {
    int32_t hour = 0, minute = 0, second = 0;
    long double secondFraction = 0;
};

// "HH:MM", "HH:MM:SS" or "HH:MM:SS.fff": two-digit hour 00..24, minute and second 00..59, any
// number of digits after the point; 24 only as 24:00, 24:00:00. Nothing for any other text.
std::optional<TimeOfDay> ParseTimeOfDay(std::string_view text);

// "YYYY-MM-DDTHH:MM[:SS[.fff]]" with "T", "t" or one blank between date and time, then no zone,
// "Z" or "z" (UTC) or an offset "+HH:MM", "-HH:MM", "+HHMM" or "+HH" (up to 23:59), which is
// taken away to give UTC. 24:00 is 00:00 of the next day. Nothing for any other text.
std::optional<UtcTime> ParseIsoTime(std::string_view text);

// Whether a text that ParseTimeOfDay or ParseIsoTime refuses would be taken but for its second
// 60, a leap second ("23:59:60", "2016-12-31T23:59:60Z"). UT counts days of 86400 seconds and has
// no such second, so the texts are refused; these say why.
bool IsLeapSecondTimeOfDay(std::string_view text);
bool IsLeapSecondIsoTime(std::string_view text);

// The form of the texts that ParseIsoTime takes, for messages.
inline constexpr const char* kIsoTimeForm = "YYYY-MM-DDTHH:MM[:SS][Z|+HH:MM]";

// The text without the blanks (spaces) around it, which a time takes as a number does.
std::string_view WithoutBlanks(std::string_view text);

// "NAME: 'TEXT' is a leap second, ...": what UT does not have, with the two moments to give.
std::string LeapSecondMessage(std::string_view name, std::string_view text);

// The message for a TEXT (blanks around it allowed) that ParseIsoTime refuses, for the input NAME:
// the form it takes, or that it is a leap second.
std::string NotAnIsoTimeMessage(std::string_view name, std::string_view text);

// The moment of a time of day on a date (24:00 is 00:00 of the next day).
UtcTime AtTimeOfDay(const CalendarDate& date, const TimeOfDay& time);

// Seconds from 1970-01-01 00:00 UTC to the moment, every day 86,400 of them, fraction included.
long double SecondsSince1970(const UtcTime& time);

// Universal time in hours: hour + minute / 60 + (second + fraction) / 3600 in extended precision.
long double UtHours(const UtcTime& time);

}  // namespace orvane::formats
