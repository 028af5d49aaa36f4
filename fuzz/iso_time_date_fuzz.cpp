// libFuzzer target for ParseIsoTime against Howard Hinnant's date library: a text is taken
// exactly when it has the form (a regular expression of the grammar) and date::parse reads its
// date, time and offset as a valid moment, and then its date, hour, minute and second in UTC are
// the ones date::parse gives and its fraction the one strtold reads. The form alone does not
// check the calendar (2017-02-29, 2016-02-29, months 00 and 13), the fields' ranges or the carry
// of an offset across a day, a month or a year: date::parse does.
//
// Two cases the library does not read are left to their own checks: 24:00 (date::parse takes
// hours up to 23), read as 23:00 one hour later, and the second 60, a leap second that
// ParseIsoTime never takes.
//
// Input: the bytes are the text.
#include <date/date.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>

#include "formats/iso_time.h"

namespace {

using orvane::formats::ParseIsoTime;
using orvane::formats::UtcTime;

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s: input '%.*s'\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// The form: date, "T", "t" or a blank, hours and minutes, optional seconds with an optional
// fraction of one digit or more, then no zone, "Z", "z" or an offset of hours with optional
// minutes (with or without a colon).
const std::regex& IsoForm() {
    static const std::regex form(
        R"(^(\d{4}-\d{2}-\d{2})[Tt ](\d{2}):(\d{2})(?::(\d{2})(\.\d+)?)?(?:([Zz])|([+-]\d{2})(:?(\d{2}))?)?$)");
    return form;
}

struct Expected {
    date::sys_seconds moment;  // to the whole second, in UTC
    long double fraction = 0;
};

// The moment the text gives by the date library, or nothing when the library refuses it (or
// it is a leap second, or 24:00 with anything but zeros after it).
std::optional<Expected> ReadByDateLibrary(const std::smatch& m) {
    const std::string hour = m[2].str();
    const std::string minute = m[3].str();
    const std::string second = m[4].matched ? m[4].str() : "00";
    if (second == "60") return std::nullopt;
    const bool endOfDay = hour == "24";
    if (endOfDay && (minute != "00" || second != "00" ||
                     (m[5].matched && m[5].str().find_first_not_of(".0") != std::string::npos)))
        return std::nullopt;
    // The years the calendar takes as written are 0001 to 9999 (an offset may carry the moment
    // out of them).
    if (m[1].str().compare(0, 4, "0000") == 0) return std::nullopt;
    std::string offset = "+00:00";
    if (m[7].matched) offset = m[7].str() + ":" + (m[9].matched ? m[9].str() : "00");
    // An offset beyond 23:59 is not one the grammar has.
    if (std::stoi(offset.substr(1, 2)) > 23 || std::stoi(offset.substr(4, 2)) > 59)
        return std::nullopt;

    std::istringstream in(m[1].str() + "T" + (endOfDay ? "23" : hour) + ":" + minute + ":" +
                          second + offset);
    date::sys_seconds moment;
    in >> date::parse("%Y-%m-%dT%H:%M:%S%Ez", moment);
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
    if (endOfDay) moment += std::chrono::hours{1};

    Expected expected{moment, 0};
    if (m[5].matched) {
        expected.fraction = std::strtold(("0" + m[5].str()).c_str(), nullptr);
        // A fraction that rounds up to 1 stays in the second it is written in.
        expected.fraction = std::fmin(expected.fraction, std::nextafter(1.0L, 0.0L));
    }
    return expected;
}

void CheckAgainst(std::string_view text, const UtcTime& taken, const Expected& expected) {
    const date::sys_days day = date::floor<date::days>(expected.moment);
    const date::year_month_day ymd{day};
    const date::hh_mm_ss<std::chrono::seconds> time{expected.moment - day};
    const auto& t = taken.time;
    if (t.date.year != static_cast<int>(ymd.year()) ||
        t.date.month != static_cast<int>(static_cast<unsigned>(ymd.month())) ||
        t.date.day != static_cast<int>(static_cast<unsigned>(ymd.day())))
        Fail("the date differs from date::parse's", text);
    if (t.hour != time.hours().count() || t.minute != time.minutes().count() ||
        t.second != time.seconds().count())
        Fail("the time of day differs from date::parse's", text);
    if (taken.secondFraction != expected.fraction)
        Fail("the fraction differs from strtold's", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<UtcTime> taken = ParseIsoTime(text);
    std::smatch m;
    const std::optional<Expected> expected =
        std::regex_match(text, m, IsoForm()) ? ReadByDateLibrary(m) : std::nullopt;
    if (taken && !expected) Fail("a text taken that date::parse refuses or has no form", text);
    if (!taken && expected) Fail("a valid moment refused", text);
    if (taken) CheckAgainst(text, *taken, *expected);
    return 0;
}
