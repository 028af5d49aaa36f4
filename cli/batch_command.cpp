// `orvane batch`: TEC for every row of a CSV file, streamed.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/f107_options.h"
#include "cli/files.h"
#include "cli/group_delay.h"
#include "cli/option_texts.h"
#include "cli/shell_options.h"
#include "model/coefficients.h"
#include "model/tec_model.h"
#include "platform/atomic_output.h"

namespace orvane::cli {

namespace {

struct BatchOptions {
    std::string coefficientFile = kCoefficientFileName;
    std::string input;
    std::string output;
    std::optional<std::string> delay;
    bool sigma = false;
    F107OptionTexts f107;
    ShellOptionTexts shell;
    std::optional<std::string> threads;
    std::optional<std::string> digits;
};

constexpr const char* kBatchExamples =
    R"(Input: CSV with a header line naming the columns lat, lon, ut, month, day and f107
in any order; other columns are passed through. Output: the same rows with tec (and delay_m
with --delay) and error appended. A row that cannot be computed gets an empty tec and its
message in error (fields beyond the header follow error); the run goes on, and the exit status
is 1 if any row failed. A record over 1 MiB is such a row, with its fields left empty.
The rows are computed on every core (--threads N for fewer) and written in the input's order.

A column time (ISO 8601 in UTC, as --time takes it: 2017-01-01T12:30Z) may stand for ut, month
and day; a row gives either its time or ut, month and day. With a time column the f107 column
may be left out or a row's f107 left empty: the F10.7 of the row's date is then taken from the
F10.7 table (--f107-kind, --f107-table, --f107-forecast), and the columns f107_used and
f107_kind say which value each row used: 81day (the centred 81-day mean), 81day-trailing (near
the end of the observations), 81day-forecast, daily, daily-forecast, ...; f107_kind is empty
for a row's own f107.
Columns azimuth and elevation (degrees; and height, the receiver's height in metres) give the
TEC along the line of sight, stec, in place of tec (see orvane slant; --shell-height, --mapping).

Examples:
  orvane batch --input points.csv --output tec.csv
  printf 'lat,lon,ut,month,day,f107\n45,50,13.75,3,4,125.3\n' | orvane batch
  orvane batch --coefficients data/aio.bin --delay L1 < points.csv > tec.csv
  printf 'time,lat,lon,azimuth,elevation\n2017-01-01T12:00Z,45,50,120,20\n' | orvane batch --delay L1
)";

std::string InputName(const std::string& name) {
    return name.empty() || name == "-" ? "standard input" : "input file '" + name + "'";
}

// A read error of the input raises std::ios_base::failure from the stream buffer; it is worded
// like the other file errors.
BatchSummary RunBatchReading(InputFile& input, std::ostream& out,
                             const CoefficientSet& coefficients, const BatchSettings& settings) {
    try {
        return RunBatch(input.Stream(), out, coefficients, settings);
    } catch (const std::ios_base::failure& error) {
        throw Exception("cannot read " + InputName(input.Name()) + ": " + error.code().message());
    }
}

void RunBatchCommand(const BatchOptions& options) {
    const std::optional<long double> frequency =
        options.delay ? std::optional(ParseDelayFrequency(*options.delay)) : std::nullopt;
    if (SameExistingFile(options.input, options.output)) {
        throw UsageError("the output file '" + options.output + "' is the input file");
    }
    const unsigned threads = ThreadsOptionValue(options.threads);
    const int digits = DigitsOptionValue(options.digits);
    const CoefficientSet coefficients = LoadCoefficients(options.coefficientFile);
    InputFile input(options.input);
    // Failed rows are part of the output; an input that stops the run leaves no output file.
    AtomicOutputFile output(options.output);
    F107Source f107(options.f107, options.coefficientFile);
    BatchSettings settings;
    settings.frequencyHz = frequency;
    settings.sigma = options.sigma;
    settings.f107 = &f107;
    settings.shell = ReadShellOptions(options.shell);
    settings.threads = threads;
    settings.digits = digits;
    const BatchSummary summary = RunBatchReading(input, output.Stream(), coefficients, settings);
    if (input.Stream().bad()) throw Exception("cannot read " + InputName(options.input));
    output.Commit();
    if (summary.failedRows > 0) {
        throw CommandFailed(std::to_string(summary.failedRows) + " of " +
                                std::to_string(summary.rows) +
                                " rows failed (see the error column)",
                            kExitFailure);
    }
}

}  // namespace

void AddBatchCommand(CLI::App& app) {
    auto options = std::make_shared<BatchOptions>();
    CLI::App* command = app.add_subcommand("batch", "TEC for every row of a CSV file");
    AddCoefficientsOption(*command, options->coefficientFile);
    command->add_option("--input", options->input, "CSV input (default: standard input)")
        ->type_name("FILE");
    AddOutputOption(*command, options->output, "CSV output");
    AddDelayOption(*command, options->delay);
    AddSigmaOption(*command, options->sigma);
    AddDigitsOption(*command, options->digits);
    command
        ->add_option("--f107-kind", options->f107.kind,
                     "which value of the F10.7 table rows without f107 take: 81day (default, the "
                     "centred 81-day mean) or daily")
        ->check(CLI::IsMember({"81day", "daily"}))
        ->type_name("KIND");
    command->add_flag("--f107-forecast", options->f107.forecast,
                      "rows after the table's observations take its forecast (f107_kind says so)");
    AddF107TableOption(*command, options->f107.table);
    AddEffectiveF107Options(*command, options->f107);
    AddShellOptions(*command, options->shell);
    AddThreadsOption(*command, options->threads);
    command->footer(kBatchExamples);
    command->callback([options] { RunBatchCommand(*options); });
}

}  // namespace orvane::cli
