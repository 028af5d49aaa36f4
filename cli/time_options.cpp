/*
 * Turns the texts of the time options, or a batch row's field, into a ModelTime. AddTimeOptions
 * registers the options and notes whether the command takes --month and --day; ReadTimeOptions
 * later refuses mixed forms before it parses a value. A full moment or a time of day goes through
 * ModelTimeOf, while plain hours are stored in the fields directly.
 */
#include "cli/time_options.h"

#include <CLI/CLI.hpp>

#include "cli/errors.h"
#include "cli/number_options.h"
#include "formats/input_fields.h"
#include "platform/exceptions.h"

namespace orvane::cli {

using formats::LeapSecondMessage;
using formats::TimeOfDay;
using formats::UtcTime;
using formats::WithoutBlanks;

namespace {

// The colon alone decides: "13:45" is parsed as a time of day, "13.75" as hours.
bool IsTimeOfDayText(std::string_view text) {
    return text.find(':') != std::string_view::npos;
}

TimeOfDay TimeOfDayOption(std::string_view text) {
    if (const auto time = formats::ParseTimeOfDay(text)) return *time;
    // Tested only for a text the parser has refused, so that a leap second such as 23:59:60 gets a
    // message of its own.
    if (formats::IsLeapSecondTimeOfDay(text)) throw UsageError(LeapSecondMessage("--ut", text));
    throw UsageError("--ut: '" + std::string(text) +
                     "' is neither hours nor a time of day HH:MM[:SS] from 00:00 to 24:00");
}

// --ut with --month and --day: hours, or a time of day before 24:00 (which would be the next
// day, unknown without the year).
float UtWithoutDate(std::string_view text) {
    if (!IsTimeOfDayText(text)) return FloatOption("--ut", text);
    const TimeOfDay time = TimeOfDayOption(text);
    if (time.hour == 24)
        throw UsageError("--ut: 24:00 is 00:00 of the next day; give --date, or the next day");
    // Only the UT is kept, so the date passed has no effect on the result: 13:45:30 gives about
    // 13.7583 hours.
    return ModelTimeOf(formats::AtTimeOfDay(formats::CalendarDate{}, time)).ut;
}

ModelTime FromDateAndUt(std::string_view dateText, std::string_view utText) {
    const formats::CalendarDate date = DateOption("--date", dateText);
    // A time of day is joined to the date, so 2017-12-31 with 24:00 becomes month 1, day 1, UT 0.
    // Plain hours leave the date alone: the same date with 24 keeps month 12, day 31 and UT 24.
    if (IsTimeOfDayText(utText))
        return ModelTimeOf(formats::AtTimeOfDay(date, TimeOfDayOption(utText)));
    ModelTime time;
    time.ut = FloatOption("--ut", utText);
    time.month = date.month;
    time.day = date.day;
    time.date = date;
    return time;
}

}  // namespace

void AddTimeOptions(CLI::App& command, TimeOptionTexts& texts, TimeOptionSet set) {
    command
        .add_option("--time", texts.time,
                    "date and time, ISO 8601: 2017-01-01T12:30Z, 2017-01-01T12:30:15, "
                    "'2017-01-01 12:30' (UTC; an offset such as +02:00 is converted to UTC; 24:00 "
                    "is 00:00 of the next day); instead of --date and --ut")
        ->type_name("TIME");
    command.add_option("--date", texts.date, "date YYYY-MM-DD, with --ut")->type_name("DATE");
    command
        .add_option("--ut", texts.ut,
                    "universal time in hours (0 to 24; accepted: above -25 up to 25) or as a time "
                    "of day HH:MM[:SS]")
        ->type_name("HOURS");
    texts.monthAndDay = set.monthAndDay;
    // Month and day then stay empty, so ReadTimeOptions cannot take its month branch.
    if (!set.monthAndDay) return;
    command
        .add_option("--month", texts.month,
                    "month, with --day and --ut instead of a date (1 to 12; accepted: 13 with a "
                    "day up to 14)")
        ->type_name("INT");
    command
        .add_option("--day", texts.day, "day of the month (1 to 31; accepted: any whole number)")
        ->type_name("INT");
}

ModelTime ReadTimeOptions(const TimeOptionTexts& texts) {
    if (texts.time) {
        if (texts.date || texts.ut || texts.month || texts.day)
            throw UsageError(
                "--time gives the date and UT: leave out --date, --ut, --month and "
                "--day");
        return ModelTimeOf(TimeOption("--time", *texts.time));
    }
    // Must come before the next test, which would otherwise accept --date with --ut and ignore a
    // month or day.
    if (texts.date && (texts.month || texts.day))
        throw UsageError("--date gives the month and day: leave out --month and --day");
    if (texts.date && texts.ut) return FromDateAndUt(*texts.date, *texts.ut);
    if (texts.month && texts.day && texts.ut) {
        ModelTime time;
        time.ut = UtWithoutDate(*texts.ut);
        time.month = IntegerOption("--month", *texts.month);
        time.day = IntegerOption("--day", *texts.day);
        return time;
    }
    // Reached by incomplete sets too, such as --date without --ut or --month without --day.
    throw UsageError(texts.monthAndDay ? "the time is missing: give --time, or --date and --ut, "
                                         "or --month, --day and --ut"
                                       : "the time is missing: give --time, or --date and --ut");
}

ModelTime ReadTimeField(std::string_view text) {
    return ModelTimeOf(formats::ReadIsoTimeField("time", text));
}

UtcTime TimeOption(std::string_view option, std::string_view text) {
    // Blanks are dropped for parsing only; the error quotes the text as it was given.
    if (const auto utc = formats::ParseIsoTime(WithoutBlanks(text))) return *utc;
    throw UsageError(formats::NotAnIsoTimeMessage(option, text));
}

}  // namespace orvane::cli
