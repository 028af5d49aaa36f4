// F10.7 for the commands: the value given with --f107, or the value of the date looked up in the
// table of daily F10.7 (the 81-day mean by default, the day's own value with --f107-kind daily).
//
// The table is --f107-table FILE when given; else f107_daily.csv.gz in the folder of the
// coefficient file in use (the current folder for the default aio.bin); else the installed one in
// <bin>/../share/orvane/; else the one of the source tree's data/ (for programs run from their
// build folder). It is read only when a value is looked up.
#pragma once

#include <CLI/CLI.hpp>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/calendar_date.h"
#include "formats/f107_table.h"
#include "platform/exceptions.h"

namespace orvane::cli {

inline constexpr const char* kF107TableFileName = "f107_daily.csv.gz";

// The table cannot be found or read: a fault of the run, not of the row or input that needed it.
class F107TableUnavailable : public Exception {
public:
    using Exception::Exception;
};

enum class F107Kind { kMean81, kDaily };

struct F107OptionTexts {
    std::optional<std::string> f107;
    std::string kind = "81day";
    std::optional<std::string> table;
};

// --f107 (not required), --f107-kind 81day|daily and --f107-table FILE.
void AddF107Options(CLI::App& command, F107OptionTexts& texts);

// --f107-table FILE alone, for the command that prints the table.
void AddF107TableOption(CLI::App& command, std::optional<std::string>& table);

// The places looked in, in order, when no --f107-table is given.
std::vector<std::filesystem::path> F107TableCandidates(const std::string& coefficientFile);

// The table to read: `given`, else the first candidate that exists. Raises Exception listing the
// places looked in when there is none.
std::filesystem::path LocateF107Table(const std::optional<std::string>& given,
                                      const std::string& coefficientFile);

// A value the table gave and what it is ("the 81-day mean of 2017-01-01").
struct F107Choice {
    float value = 0;
    bool fromTable = false;
    std::string what;  // empty for a value given by the user
};

class F107Source {
public:
    F107Source(const F107OptionTexts& texts, std::string coefficientFile);

    // The given --f107, else the table's value of `date`. UsageError "--f107 is needed: ..."
    // when there is no date or the date lies outside the table.
    F107Choice ForOptions(const std::optional<formats::CalendarDate>& date);

    // The table's value of the date; Exception "<name>: ... outside the F10.7 table" when the
    // date is not in it.
    F107Choice FromTable(const formats::CalendarDate& date, std::string_view name);

    // The table, read on first use; calls from several threads at once are safe.
    const formats::F107Table& Table();
    const std::filesystem::path& TablePath();

    // "the 81-day mean" or "the daily value"; the name alone, "81-day mean" or "daily value".
    std::string KindText() const;
    std::string KindName() const;

private:
    std::optional<float> given_;
    F107Kind kind_;
    std::optional<std::string> tableOption_;
    std::string coefficientFile_;
    std::mutex tableMutex_;  // the reading of the table
    std::atomic<bool> tableRead_{false};
    std::filesystem::path tablePath_;
    std::optional<formats::F107Table> table_;
};

// "F10.7 74.2, the 81-day mean of 2017-01-01 (F10.7 table f107_daily.csv.gz)" for stderr.
std::string F107Note(const F107Choice& choice, F107Source& source);

}  // namespace orvane::cli
