// `orvane f107`: the rows of the F10.7 table for a date or a range of dates, so that a user can
// see which values the other commands take.
#include <memory>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/f107_options.h"
#include "cli/number_options.h"
#include "cli/option_texts.h"
#include "cli/value_texts.h"
#include "formats/f107_table.h"
#include "model/tec_model.h"
#include "platform/atomic_output.h"

namespace orvane::cli {

using formats::F107Day;
using formats::F107Table;

namespace {

struct F107CommandOptions {
    std::string date;
    std::optional<std::string> to;
    F107OptionTexts f107;
    std::string output;
};

constexpr const char* kF107Examples = R"(Examples:
  orvane f107 --date 2017-01-01
  orvane f107 --date 2017-01-01 --to 2017-01-31 --output january.csv
Prints CSV date,f107,f107_81day,ap: the daily F10.7, its centred 81-day mean (which the other
commands take when --f107 is left out; --f107-kind daily takes the daily value) and the Ap index.
The table is --f107-table FILE, else f107_daily.csv.gz in the current folder, else the
installed one (<bin>/../share/orvane), else the source tree's data/.
)";

std::string RowText(const F107Day& day) {
    return day.date.Text() + ',' + FloatText(day.f107) + ',' + FloatText(day.f107Mean81) + ',' +
           std::to_string(day.ap) + '\n';
}

void RunF107(const F107CommandOptions& options) {
    const CalendarDate first = DateOption("--date", options.date);
    const CalendarDate last = options.to ? DateOption("--to", *options.to) : first;
    if (last.Days() < first.Days())
        throw UsageError("--to: " + last.Text() + " is before --date " + first.Text());
    F107Source source(options.f107, kCoefficientFileName);
    const F107Table& table = source.Table();
    for (const CalendarDate& date : {first, last}) {
        if (table.Find(date) == nullptr) {
            throw Exception(date.Text() + " lies outside the F10.7 table " +
                            source.TablePath().string() + " (" + table.RangeText() + ")");
        }
    }
    AtomicOutputFile out(options.output);
    std::string text = "date,f107,f107_81day,ap\n";
    for (const F107Day* day = table.Find(first); day <= table.Find(last); ++day)
        text += RowText(*day);
    out.Stream() << text;
    out.Commit();
}

}  // namespace

void AddF107Command(CLI::App& app) {
    auto options = std::make_shared<F107CommandOptions>();
    CLI::App* command =
        app.add_subcommand("f107", "the F10.7 table's values for a date or a range of dates");
    command->add_option("--date", options->date, "date YYYY-MM-DD (the first, with --to)")
        ->required()
        ->type_name("DATE");
    command->add_option("--to", options->to, "last date YYYY-MM-DD of a range")->type_name("DATE");
    AddF107TableOption(*command, options->f107.table);
    AddOutputOption(*command, options->output, "CSV output");
    command->footer(kF107Examples);
    command->callback([options] { RunF107(*options); });
}

}  // namespace orvane::cli
