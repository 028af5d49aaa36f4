#include "formats/iso_time.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/number_text.h"

namespace orvane::formats {

namespace {

// Reads texts left to right; each step returns false, and leaves the position, when the text
// does not go on as asked.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool AtEnd() const { return position_ == text_.size(); }

    bool Peek(char c) const { return !AtEnd() && text_[position_] == c; }

    bool Take(char c) {
        if (AtEnd() || text_[position_] != c) return false;
        ++position_;
        return true;
    }

    bool TakeAnyOf(std::string_view characters, char& taken) {
        if (AtEnd() || characters.find(text_[position_]) == std::string_view::npos) return false;
        taken = text_[position_++];
        return true;
    }

    bool TakeDigits(std::size_t count, int32_t& value) {
        if (text_.size() - position_ < count) return false;
        int32_t result = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char c = text_[position_ + i];
            if (c < '0' || c > '9') return false;
            result = result * 10 + (c - '0');
        }
        position_ += count;
        value = result;
        return true;
    }

    // The point and one or more digits after it, as a fraction of one, correctly rounded; a
    // fraction so close to 1 that it rounds to 1 is kept just below it.
    bool TakeFraction(long double& fraction) {
        const std::size_t start = position_;
        if (!Take('.')) return false;
        while (!AtEnd() && text_[position_] >= '0' && text_[position_] <= '9') ++position_;
        if (position_ == start + 1) return false;
        const long double value = ParseFloatText(text_.substr(start, position_ - start), '.');
        fraction = std::min(value, std::nextafter(1.0L, 0.0L));
        return true;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// Which seconds of a minute a text may name: a leap second, 60, is read only to be named in a
// message.
enum class Seconds { kOfTheDay, kOrLeap };

bool ReadTimeOfDay(Cursor& in, TimeOfDay& time, Seconds seconds = Seconds::kOfTheDay) {
    if (!in.TakeDigits(2, time.hour) || !in.Take(':') || !in.TakeDigits(2, time.minute))
        return false;
    if (in.Take(':')) {
        if (!in.TakeDigits(2, time.second)) return false;
        if (in.Peek('.') && !in.TakeFraction(time.secondFraction)) return false;
    }
    const int lastSecond = seconds == Seconds::kOrLeap ? 60 : 59;
    if (time.minute > 59 || time.second > lastSecond) return false;
    if (time.hour == 24) return time.minute == 0 && time.second == 0 && time.secondFraction == 0;
    return time.hour < 24;
}

// The zone after the time: its offset from UTC in seconds (east positive).
bool ReadZoneOffset(Cursor& in, int64_t& offsetSeconds) {
    offsetSeconds = 0;
    if (in.AtEnd()) return true;
    char sign = 0;
    if (in.TakeAnyOf("Zz", sign)) return in.AtEnd();
    if (!in.TakeAnyOf("+-", sign)) return false;
    int32_t hours = 0, minutes = 0;
    if (!in.TakeDigits(2, hours)) return false;
    if (!in.AtEnd()) {
        in.Take(':');
        if (!in.TakeDigits(2, minutes)) return false;
    }
    if (!in.AtEnd() || hours > 23 || minutes > 59) return false;
    offsetSeconds = (sign == '-' ? -1 : 1) * (int64_t{hours} * 3600 + int64_t{minutes} * 60);
    return true;
}

int64_t SecondsOfDay(const TimeOfDay& time) {
    return int64_t{time.hour} * 3600 + int64_t{time.minute} * 60 + time.second;
}

std::optional<TimeOfDay> ReadWholeTimeOfDay(std::string_view text, Seconds seconds) {
    Cursor in(text);
    TimeOfDay time;
    if (!ReadTimeOfDay(in, time, seconds) || !in.AtEnd()) return std::nullopt;
    return time;
}

// The date, the time of day and the zone offset of an ISO 8601 text.
struct IsoTimeFields {
    CalendarDate date;
    TimeOfDay time;
    int64_t offsetSeconds = 0;
};

std::optional<IsoTimeFields> ReadIsoTimeFields(std::string_view text, Seconds seconds) {
    if (text.size() < 10) return std::nullopt;
    const std::optional<CalendarDate> date = ParseCalendarDate(text.substr(0, 10));
    if (!date) return std::nullopt;
    Cursor in(text.substr(10));
    char separator = 0;
    IsoTimeFields fields{*date, {}, 0};
    if (!in.TakeAnyOf("Tt ", separator) || !ReadTimeOfDay(in, fields.time, seconds) ||
        !ReadZoneOffset(in, fields.offsetSeconds)) {
        return std::nullopt;
    }
    return fields;
}

}  // namespace

std::optional<TimeOfDay> ParseTimeOfDay(std::string_view text) {
    return ReadWholeTimeOfDay(text, Seconds::kOfTheDay);
}

bool IsLeapSecondTimeOfDay(std::string_view text) {
    const std::optional<TimeOfDay> time = ReadWholeTimeOfDay(text, Seconds::kOrLeap);
    return time && time->second == 60;
}

bool IsLeapSecondIsoTime(std::string_view text) {
    const std::optional<IsoTimeFields> fields = ReadIsoTimeFields(text, Seconds::kOrLeap);
    return fields && fields->time.second == 60;
}

std::optional<UtcTime> ParseIsoTime(std::string_view text) {
    const std::optional<IsoTimeFields> fields = ReadIsoTimeFields(text, Seconds::kOfTheDay);
    if (!fields) return std::nullopt;
    UtcTime utc;
    utc.time = AddSeconds(fields->date, SecondsOfDay(fields->time) - fields->offsetSeconds);
    utc.secondFraction = fields->time.secondFraction;
    return utc;
}

UtcTime AtTimeOfDay(const CalendarDate& date, const TimeOfDay& time) {
    UtcTime utc;
    utc.time = AddSeconds(date, SecondsOfDay(time));  // 24:00 carries into the next day
    utc.secondFraction = time.secondFraction;
    return utc;
}

std::string_view WithoutBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The model's UT counts days of 86400 seconds: a leap second is named as such, with the two
// moments that are taken.
std::string LeapSecondMessage(std::string_view name, std::string_view text) {
    return std::string(name) + ": '" + std::string(text) +
           "' is a leap second, which UT, counted in days of 86400 seconds, does not have: give "
           "the second before it (:59) or the next minute (:00)";
}

std::string NotAnIsoTimeMessage(std::string_view name, std::string_view text) {
    if (IsLeapSecondIsoTime(WithoutBlanks(text))) return LeapSecondMessage(name, text);
    return std::string(name) + ": '" + std::string(text) + "' is not an ISO 8601 time (" +
           kIsoTimeForm + ", UTC when no zone is given)";
}

long double SecondsSince1970(const UtcTime& utc) {
    return static_cast<long double>(SecondsSince1970(utc.time)) + utc.secondFraction;
}

long double UtHours(const UtcTime& utc) {
    const CalendarTime& t = utc.time;
    return static_cast<long double>(t.hour) + static_cast<long double>(t.minute) / 60.0L +
           (static_cast<long double>(t.second) + utc.secondFraction) / 3600.0L;
}

}  // namespace orvane::formats
