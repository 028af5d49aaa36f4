#include "cli/number_options.h"

#include <charconv>
#include <string>
#include <system_error>

#include "cli/errors.h"
#include "cli/input_fields.h"
#include "platform/number_text.h"

namespace orvane::cli {

float FloatOption(std::string_view option, std::string_view text) {
    try {
        return ReadFloatField(option, text);
    } catch (const Exception& error) {
        throw UsageError(error.Message());
    }
}

int32_t IntegerOption(std::string_view option, std::string_view text) {
    try {
        return ReadIntegerField(option, text);
    } catch (const Exception& error) {
        throw UsageError(error.Message());
    }
}

long double NumberOption(std::string_view option, std::string_view text) {
    try {
        return ParseFloatText(text, kDecimalSeparator);
    } catch (const Exception& error) {
        throw UsageError(std::string(option) + ": " + error.Message());
    }
}

unsigned ThreadsOption(std::string_view option, std::string_view text) {
    unsigned threads = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, threads);
    const bool whole = !text.empty() && error == std::errc() && stop == end;
    if (!whole || threads < 1 || threads > kMaxThreadsOption) {
        throw UsageError(std::string(option) + ": '" + std::string(text) +
                         "' is not a whole number of threads from 1 to " +
                         std::to_string(kMaxThreadsOption));
    }
    return threads;
}

CalendarDate DateOption(std::string_view option, std::string_view text) {
    if (const auto date = formats::ParseCalendarDate(text)) return *date;
    throw UsageError(std::string(option) + ": '" + std::string(text) +
                     "' is not a date of the calendar (YYYY-MM-DD)");
}

}  // namespace orvane::cli
