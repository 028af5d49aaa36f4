// `orvane f107`: the rows of the F10.7 tables for a date or a range of dates, so that a user can
// see which values the other commands take and where they come from; with --import, the days of
// a downloaded table joined into the user's table.
#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/f107_import.h"
#include "cli/f107_options.h"
#include "cli/number_options.h"
#include "cli/option_texts.h"
#include "formats/csv.h"
#include "formats/f107_table.h"
#include "formats/f107_table_text.h"
#include "model/tec_model.h"
#include "platform/atomic_output.h"

namespace orvane::cli {

using formats::F107Day;

namespace {

struct F107CommandOptions {
    std::optional<std::string> date;
    std::optional<std::string> to;
    F107OptionTexts f107;
    std::string output;
    std::optional<std::string> import;
    F107ImportOptions importing;
};

constexpr const char* kF107Examples = R"(Examples:
  orvane f107 --date 2017-01-01
  orvane f107 --date 2017-01-01 --to 2017-01-31 --output january.csv
  orvane f107 --import SW-All.csv
Prints CSV date,f107,f107_81day,ap,type,f107_81day_kind,source,table: the daily F10.7, its
81-day mean (which the other commands take when --f107 is left out; --f107-kind daily takes the
daily value), the Ap index, whether the day is observed, interpolated or a forecast, whether its
mean is centred on the day, trailing (the last 40 days of the observations) or given by the
file, where the row came from, and the table it was found in.
The tables are --f107-table FILE, else the user's table of imported days
($XDG_DATA_HOME/orvane/f107_daily.csv.gz) and then f107_daily.csv.gz in the current folder,
else the installed one (<bin>/../share/orvane), else the source tree's data/.
--import FILE joins a downloaded space-weather file (SW-All.csv or SW-Last5Years.csv, plain or
gzip) or a table of this format into the user's table (or --into FILE), keeping every day it
already holds; it refuses a file whose daily values disagree with the table's.
)";

// The row of `date` from the first table that has it, with that table's name appended.
std::string RowOf(const CalendarDate& date, const formats::F107Tables& tables) {
    for (const formats::NamedF107Table& loaded : tables.Tables()) {
        const F107Day* day = loaded.table.Find(date);
        if (day == nullptr) continue;
        std::string row = formats::F107RowText(loaded.table, *day);
        row.pop_back();  // the line end
        row += ',';
        formats::AppendCsvField(row, loaded.name);
        return row + '\n';
    }
    return {};
}

void PrintRows(const F107CommandOptions& options) {
    if (!options.date) throw UsageError("--date is needed (or --import FILE)");
    const CalendarDate first = DateOption("--date", *options.date);
    const CalendarDate last = options.to ? DateOption("--to", *options.to) : first;
    if (last.Days() < first.Days())
        throw UsageError("--to: " + last.Text() + " is before --date " + first.Text());
    F107Source source(options.f107, kCoefficientFileName);
    const formats::F107Tables& tables = source.Tables();
    std::string text = "date,f107,f107_81day,ap,type,f107_81day_kind,source,table\n";
    for (auto day = first.Days(); day <= last.Days(); day += std::chrono::days(1)) {
        const std::string row = RowOf(formats::DateOf(day), tables);
        if (row.empty()) throw Exception(source.MissingReason(formats::DateOf(day)));
        text += row;
    }
    AtomicOutputFile out(options.output);
    out.Stream() << text;
    out.Commit();
}

void RunF107(F107CommandOptions& options) {
    if (!options.import) return PrintRows(options);
    if (options.date || options.to)
        throw UsageError("--import joins a file into the table; --date and --to print rows");
    options.importing.file = *options.import;
    ImportF107Table(options.importing, std::cout);
}

}  // namespace

void AddF107Command(CLI::App& app) {
    auto options = std::make_shared<F107CommandOptions>();
    CLI::App* command = app.add_subcommand(
        "f107", "the F10.7 tables' values for a date or a range of dates; --import to update");
    command->add_option("--date", options->date, "date YYYY-MM-DD (the first, with --to)")
        ->type_name("DATE");
    command->add_option("--to", options->to, "last date YYYY-MM-DD of a range")->type_name("DATE");
    AddF107TableOption(*command, options->f107.table);
    AddOutputOption(*command, options->output, "CSV output");
    command
        ->add_option("--import", options->import,
                     "join the days of a downloaded space-weather file (or table) into the "
                     "user's F10.7 table")
        ->type_name("FILE");
    command
        ->add_option("--into", options->importing.into,
                     "with --import: the table to update (default: "
                     "$XDG_DATA_HOME/orvane/f107_daily.csv.gz, ~/.local/share/... without it)")
        ->type_name("FILE");
    command->add_flag("--observed-only", options->importing.observedOnly,
                      "with --import: leave the file's forecasts out");
    command->footer(kF107Examples);
    command->callback([options] { RunF107(*options); });
}

}  // namespace orvane::cli
