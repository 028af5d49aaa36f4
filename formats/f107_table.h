// The table of daily solar indices: for every day the F10.7 solar radio flux, its centred
// 81-day mean and the Ap index, as a CSV file "date,f107,f107_81day,ap" (gzip-compressed or
// plain) with one row for every day, in order and without gaps.
#pragma once

#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <vector>

#include "formats/calendar_date.h"

namespace orvane::formats {

struct F107Day {
    CalendarDate date;
    float f107 = 0;        // the day's value, solar flux units, rounded as an F10.7 input
    float f107Mean81 = 0;  // the 81-day mean centred on the day, rounded the same way
    int32_t ap = 0;
};

class F107Table {
public:
    // Reads the named file; "Cannot open F10.7 table 'NAME': <reason>" and the faults of Parse.
    static F107Table Read(const std::string& fileName);

    // Reads the CSV from `in`. A missing column, a date that does not follow the row before, a
    // value that is no positive number or an empty table raises Exception naming the table
    // (`name`) and the line.
    static F107Table Parse(std::istream& in, const std::string& name);

    // The day's row, or nullptr when the day lies outside the table.
    const F107Day* Find(const CalendarDate& date) const;

    const CalendarDate& First() const { return days_.front().date; }
    const CalendarDate& Last() const { return days_.back().date; }
    std::span<const F107Day> Days() const { return days_; }

    // "1958-01-01 to 2024-12-09", for messages.
    std::string RangeText() const;

private:
    std::vector<F107Day> days_;
};

}  // namespace orvane::formats
