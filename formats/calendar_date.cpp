#include "formats/calendar_date.h"

#include "platform/number_format.h"

namespace orvane::formats {

namespace {

bool Digits(std::string_view text, std::size_t from, std::size_t count, int32_t& value) {
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::chrono::sys_days CalendarDate::Days() const {
    return std::chrono::sys_days(std::chrono::year(year) /
                                 std::chrono::month(static_cast<unsigned>(month)) /
                                 std::chrono::day(static_cast<unsigned>(day)));
}

std::string CalendarDate::Text() const {
    return ZeroPaddedText(year, 4) + '-' + ZeroPaddedText(month, 2) + '-' + ZeroPaddedText(day, 2);
}

std::optional<CalendarDate> ParseCalendarDate(std::string_view text) {
    CalendarDate date;
    const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                        Digits(text, 0, 4, date.year) && Digits(text, 5, 2, date.month) &&
                        Digits(text, 8, 2, date.day);
    if (!shaped) return std::nullopt;
    return CalendarDateOf(date.year, date.month, date.day);
}

std::optional<CalendarDate> CalendarDateOf(int64_t year, int64_t month, int64_t day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const CalendarDate date{static_cast<int32_t>(year), static_cast<int32_t>(month),
                            static_cast<int32_t>(day)};
    const bool real =
        std::chrono::year_month_day(std::chrono::year(date.year) /
                                    std::chrono::month(static_cast<unsigned>(date.month)) /
                                    std::chrono::day(static_cast<unsigned>(date.day)))
            .ok();
    if (!real) return std::nullopt;
    return date;
}

CalendarDate DateOf(std::chrono::sys_days days) {
    const std::chrono::year_month_day ymd(days);
    return {static_cast<int32_t>(static_cast<int>(ymd.year())),
            static_cast<int32_t>(static_cast<unsigned>(ymd.month())),
            static_cast<int32_t>(static_cast<unsigned>(ymd.day()))};
}

CalendarTime AddSeconds(const CalendarDate& date, int64_t seconds) {
    constexpr int64_t kDay = 86400;
    int64_t dayCount = seconds / kDay, rest = seconds % kDay;
    if (rest < 0) {
        rest += kDay;
        --dayCount;
    }
    CalendarTime time;
    time.date = DateOf(date.Days() + std::chrono::days(dayCount));
    time.hour = static_cast<int32_t>(rest / 3600);
    time.minute = static_cast<int32_t>(rest % 3600 / 60);
    time.second = static_cast<int32_t>(rest % 60);
    return time;
}

namespace {

// "HH:MM:SS".
std::string ClockText(const CalendarTime& time) {
    return ZeroPaddedText(time.hour, 2) + ':' + ZeroPaddedText(time.minute, 2) + ':' +
           ZeroPaddedText(time.second, 2);
}

}  // namespace

std::string CalendarTime::Text() const {
    return date.Text() + ' ' + ClockText(*this);
}

std::string CalendarTime::IsoText() const {
    return date.Text() + 'T' + ClockText(*this) + 'Z';
}

int64_t SecondsSince1970(const CalendarTime& time) {
    const int64_t days = time.date.Days().time_since_epoch().count();
    return days * 86400 + int64_t{time.hour} * 3600 + int64_t{time.minute} * 60 + time.second;
}

}  // namespace orvane::formats
