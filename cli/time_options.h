// When the model is evaluated: --time (ISO 8601, UTC), --date with --ut, or --month, --day and
// --ut, as options, and the `time` field of a batch row; each gives month, day and UT the way the
// window's fields do (UT rounded to a 32-bit float), and the date where the year is known.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/cli11_forward.h"
#include "formats/calendar_date.h"
#include "formats/iso_time.h"
#include "formats/model_time.h"

namespace orvane::cli {

using formats::ModelTime;
using formats::ModelTimeOf;

struct TimeOptionTexts {
    std::optional<std::string> time, date, ut, month, day;
    bool monthAndDay = true;  // set by AddTimeOptions: the command takes --month and --day
};

// Which of the options a command takes.
struct TimeOptionSet {
    bool monthAndDay = true;  // --month and --day, which give no year
};

void AddTimeOptions(CLI::App& command, TimeOptionTexts& texts, TimeOptionSet set = {});

// Month, day and UT from --time alone, --date with --ut, or --month, --day and --ut. --ut is
// hours ("13.75") or a time of day ("13:45", "13:45:30"); with --date, 24:00 is 00:00 of the
// next day. Another combination, or a value that does not convert, raises UsageError.
ModelTime ReadTimeOptions(const TimeOptionTexts& texts);

// A batch row's `time` field, with errors named "time: ...".
ModelTime ReadTimeField(std::string_view text);

// --time as an option: UsageError "--time: '...' is not an ISO 8601 time (...)".
formats::UtcTime TimeOption(std::string_view option, std::string_view text);

}  // namespace orvane::cli
