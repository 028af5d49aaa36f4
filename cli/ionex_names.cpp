#include "cli/ionex_names.h"

#include <cstdio>
#include <string>

namespace orvane::cli {

namespace {

int DayOfYear(const formats::CalendarDate& date) {
    return static_cast<int>((date.Days() - formats::CalendarDate{date.year, 1, 1}.Days()).count()) +
           1;
}

// The sampling field of a long name: a two-digit count of days, hours, minutes or seconds.
std::string SamplingField(int seconds) {
    const struct {
        int seconds;
        char unit;
    } units[] = {{86400, 'D'}, {3600, 'H'}, {60, 'M'}, {1, 'S'}};
    for (const auto& unit : units) {
        const int count = seconds / unit.seconds;
        if (seconds % unit.seconds != 0 || count < 1 || count > 99) continue;
        return (count < 10 ? "0" : "") + std::to_string(count) + unit.unit;
    }
    return "00U";
}

}  // namespace

std::string IonexDayFileName(const formats::CalendarDate& date, int intervalSeconds,
                             IonexNaming naming) {
    char name[64];
    if (naming == IonexNaming::kShort) {
        std::snprintf(name, sizeof name, "orvg%03d0.%02di", DayOfYear(date), date.year % 100);
    } else {
        std::snprintf(name, sizeof name, "ORV0OPSPRD_%04d%03d0000_01D_%s_GIM.INX", date.year,
                      DayOfYear(date), SamplingField(intervalSeconds).c_str());
    }
    return name;
}

}  // namespace orvane::cli
