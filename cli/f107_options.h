// F10.7 for the commands: the value given with --f107, or the value of the date looked up in the
// tables of daily F10.7 (the 81-day mean by default, the day's own value with --f107-kind daily;
// forecasts only with --f107-forecast).
//
// The tables are --f107-table FILE alone when given; else the user's table of imported days
// ($XDG_DATA_HOME/orvane/f107_daily.csv.gz, written by `orvane f107 --import`) when there is one,
// then the first of: f107_daily.csv.gz in the folder of the coefficient file in use (the current
// folder for the default aio.bin), the installed one in <bin>/../share/orvane/, the one of the
// source tree's data/ (for programs of the build tree alone). A date takes its value from the
// first table that has it. They are read only when a value is looked up.
//
// --effective-f107 FILE takes F10.7 from a file of effective values (`orvane effective-f107
// --output FILE`) in place of the tables, for the times the file holds and, with --persist, for
// later times too; its latitude form gives F10.7 for a place, so a value is asked for at a time
// and then taken at the place where the model is evaluated.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli11_forward.h"
#include "cli/time_options.h"
#include "formats/calendar_date.h"
#include "formats/effective_f107_values.h"
#include "formats/f107_table.h"
#include "formats/f107_tables.h"
#include "platform/exceptions.h"

namespace orvane::cli {

inline constexpr const char* kF107TableFileName = "f107_daily.csv.gz";

// The tables cannot be found or read: a fault of the run, not of the row or input that needed it.
class F107TableUnavailable : public Exception {
public:
    using Exception::Exception;
};

struct F107OptionTexts {
    std::optional<std::string> f107;
    std::string kind = "81day";
    std::optional<std::string> table;
    bool forecast = false;
    std::optional<std::string> effective;  // --effective-f107 FILE
    bool persist = false;
};

// Which of the options a command takes.
struct F107OptionSet {
    bool effective = true;  // --effective-f107 FILE and --persist
};

// --f107 (not required), --f107-kind 81day|daily, --f107-table FILE and --f107-forecast, and
// --effective-f107 FILE with --persist.
void AddF107Options(CLI::App& command, F107OptionTexts& texts, F107OptionSet set = {});

// --effective-f107 FILE and --persist alone, for a command that adds the others itself.
void AddEffectiveF107Options(CLI::App& command, F107OptionTexts& texts);

// --f107-table FILE alone, for the command that prints the table.
void AddF107TableOption(CLI::App& command, std::optional<std::string>& table);

// The shipped tables' places, in order: beside the coefficient file, installed, source tree.
std::vector<std::filesystem::path> F107TableCandidates(const std::string& coefficientFile);

// The tables to read, in order: `given` alone, else the user's table when it exists, then the
// first candidate that exists. Raises F107TableUnavailable listing the places looked in when
// there is none.
std::vector<std::filesystem::path> LocateF107Tables(const std::optional<std::string>& given,
                                                    const std::string& coefficientFile);

// The row of a file of effective values that a time takes.
struct EffectiveF107Choice {
    std::shared_ptr<const formats::EffectiveF107Values> values;
    formats::EffectiveF107Lookup lookup;
    formats::CalendarDate date;  // of the time, for the latitude form's coordinate
};

// A value the tables gave and what it is ("the 81-day mean of 2017-01-01"), or the effective
// value of a file.
struct F107Choice {
    float value = 0;  // for the latitude form: its F10.7 on the dip equator (basis 0)
    bool fromTable = false;
    std::string what;      // empty for a value given by the user
    std::string kindName;  // "81-day mean", "trailing 81-day mean", ...: for picture titles
    std::string token;     // "81day", "81day-trailing", ...: for the batch's f107_kind column
    std::filesystem::path table;  // the table it came from
    std::optional<EffectiveF107Choice> effective;

    // Whether the value depends on the place (an effective value of the latitude form).
    bool VariesWithPlace() const;
    // The F10.7 at a place (degrees): `value`, or the latitude form's value there. Raises
    // Exception for a place the form's coordinate does not take (a latitude beyond +-90).
    float At(float latitude, float longitude) const;
    // Whether stderr and titles say where it came from: a table's or an effective value.
    bool Described() const { return fromTable || effective.has_value(); }
};

class F107Source {
public:
    // Reads the file of --effective-f107 (Exception when it cannot be read or holds values
    // outside 60-300); UsageError for --f107 with --effective-f107, and --persist without it.
    F107Source(const F107OptionTexts& texts, std::string coefficientFile);

    // The given --f107, else the effective value of the time, else the tables' value of its
    // date. UsageError "--f107 is needed: ..." when there is no date or no table has the date;
    // for an effective value, UsageError for a time without a date and one the file does not
    // hold.
    F107Choice ForTime(const ModelTime& time);

    // For a row that gives no F10.7: the effective value of its time, else the tables' value of
    // its date; Exception "<name>: none given, and ..." when neither has one.
    F107Choice ForRow(const ModelTime& time, std::string_view name);

    // Whether --effective-f107 gives the values.
    bool Effective() const { return effective_ != nullptr; }

    // The tables, read on first use; calls from several threads at once are safe.
    const formats::F107Tables& Tables();

    // The value of `date` and the table it came from; nothing when no table has it.
    std::optional<F107Choice> Find(const formats::CalendarDate& date);

    // Why no table gives a value for `date`: "2030-01-01 is after 2026-04-26, the last day of
    // the F10.7 table data/f107_daily.csv.gz; ...".
    std::string MissingReason(const formats::CalendarDate& date);

    bool ForecastWanted() const { return forecast_; }

    // "81-day mean" or "daily value": the kind asked for, whatever each day's value turns out to
    // be.
    std::string KindName() const;

private:
    // The effective value of the time; Exception "<the file> holds ..." when it has none.
    F107Choice EffectiveAt(const ModelTime& time, const formats::CalendarDate& date) const;

    std::optional<float> given_;
    std::shared_ptr<const formats::EffectiveF107Values> effective_;
    bool persist_ = false;
    formats::F107Kind kind_;
    bool forecast_;
    std::optional<std::string> tableOption_;
    std::string coefficientFile_;
    std::mutex tablesMutex_;  // the reading of the tables
    std::atomic<bool> tablesRead_{false};
    std::optional<formats::F107Tables> tables_;
};

// "F10.7 74.2, the 81-day mean of 2017-01-01 (F10.7 table f107_daily.csv.gz)" for stderr; for an
// effective value "F10.7 72.5, the effective F10.7 of 'eff.csv' for 2020-01-08 00:00:00 to ...
// (single form)", with `used` the value taken at the place for the latitude form.
std::string F107Note(const F107Choice& choice);
std::string F107Note(const F107Choice& choice, float used);

// What a picture's title says of F10.7: "74.2 (81-day mean)", "72.5 (effective)", "effective,
// 70.1 + 0.012 modip - 0.0003 modip^2"; the value alone when the user gave it.
std::string F107TitleText(const F107Choice& choice);

}  // namespace orvane::cli
