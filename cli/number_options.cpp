/*
 * Turns the text of an option into a number or a date, with a refused text reported as a
 * UsageError that names the option. The float and integer readers delegate to the field readers
 * and rethrow their Exception, while the thread, digit and date readers build their own message.
 * Nothing is kept between calls.
 */
#include "cli/number_options.h"

#include <charconv>
#include <string>
#include <system_error>

#include "cli/errors.h"
#include "formats/input_fields.h"
#include "platform/number_text.h"

namespace orvane::cli {

using formats::kDecimalSeparator;
using formats::ReadFloatField;
using formats::ReadIntegerField;

float FloatOption(std::string_view option, std::string_view text) {
    try {
        // The option goes in as the field name, so the reader's message already names it and is
        // passed on unchanged.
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
        // ParseFloatText is not told the option, so the handler below has to put the name in
        // front.
        return ParseFloatText(text, kDecimalSeparator);
    } catch (const Exception& error) {
        throw UsageError(std::string(option) + ": " + error.Message());
    }
}

namespace {

// The text as a whole number from `low` to `high` (digits alone), or UsageError "<option>: '<text>'
// is not a whole number of <what> from <low> to <high>".
unsigned WholeNumberOption(std::string_view option, std::string_view text, const char* what,
                           unsigned low, unsigned high) {
    unsigned number = 0;
    const char* const end = text.data() + text.size();
    // from_chars skips no blanks and takes no sign here, so " 4" and "+4" fail at once. "12x"
    // stops at the x, short of `end`, and 99999999999 gives an out-of-range error where unsigned
    // has 32 bits. "007" passes as 7.
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    const bool whole = !text.empty() && error == std::errc() && stop == end;
    if (!whole || number < low || number > high) {
        throw UsageError(std::string(option) + ": '" + std::string(text) +
                         "' is not a whole number of " + what + " from " + std::to_string(low) +
                         " to " + std::to_string(high));
    }
    return number;
}

}  // namespace

unsigned ThreadsOption(std::string_view option, std::string_view text) {
    return WholeNumberOption(option, text, "threads", 1, kMaxThreadsOption);
}

int DigitsOption(std::string_view option, std::string_view text) {
    // The upper limit came from kMaxResultTextDigits, so the cast back cannot overflow.
    return static_cast<int>(WholeNumberOption(option, text, "significant digits", 1,
                                              static_cast<unsigned>(kMaxResultTextDigits)));
}

CalendarDate DateOption(std::string_view option, std::string_view text) {
    if (const auto date = formats::ParseCalendarDate(text)) return *date;
    throw UsageError(std::string(option) + ": '" + std::string(text) +
                     "' is not a date of the calendar (YYYY-MM-DD)");
}

}  // namespace orvane::cli
