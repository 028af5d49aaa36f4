#include "cli/number_options.h"

#include <string>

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

CalendarDate DateOption(std::string_view option, std::string_view text) {
    if (const auto date = formats::ParseCalendarDate(text)) return *date;
    throw UsageError(std::string(option) + ": '" + std::string(text) +
                     "' is not a date of the calendar (YYYY-MM-DD)");
}

}  // namespace orvane::cli
