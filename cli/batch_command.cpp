// `orvane batch`: TEC for every row of a CSV file, streamed.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/ecef_positions.h"
#include "cli/errors.h"
#include "cli/f107_options.h"
#include "cli/files.h"
#include "cli/group_delay.h"
#include "cli/horizon.h"
#include "cli/longitude_warning.h"
#include "cli/number_options.h"
#include "cli/option_texts.h"
#include "cli/shell_options.h"
#include "cli/sight_columns.h"
#include "model/coefficients.h"
#include "model/tec_model.h"
#include "platform/atomic_output.h"

namespace orvane::cli {

namespace {

// Option values as text, filled by CLI11 and turned into numbers only in RunBatchCommand.
// AddBatchCommand binds its options to these members by reference, so the object has to stay at
// one address until the command has run. A std::optional member stays empty when its option is not
// given, which separates `--height 0` from no --height at all.
struct BatchOptions {
    std::string coefficientFile = kCoefficientFileName;
    std::string input;
    std::string output;
    std::vector<std::string> delays;
    bool sigma = false;
    F107OptionTexts f107;
    ShellOptionTexts shell;
    std::optional<std::string> threads;
    // A fixed station for every row: --lat, --lon (and --height), or --receiver-ecef.
    std::optional<std::string> latitude, longitude, height, receiverEcef;
    std::optional<std::string> positionUnit;
    HorizonOptionTexts horizon;
    std::vector<std::string> with;
    std::optional<std::string> digits;
};

// A raw string, so the `\n` in the printf examples appears in the help as the two characters a
// user has to type. The line breaks and indents of the text are printed as they stand here.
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
TEC along the line of sight, stec, in place of tec (see orvane slant; --shell-height, --mapping);
so do sat_x,sat_y,sat_z, a satellite's ECEF position (metres, WGS-84; --position-unit km for
SP3's kilometres). The receiver is lat,lon (and height), its ECEF position x,y,z, or a fixed
station for every row: --lat --lon [--height], or --receiver-ecef X,Y,Z. A satellite below the
horizon (or --min-elevation) fails its row, or with --skip-below-horizon the row is left out and
counted on stderr. --with pierce,vtec,mapping,elevation,azimuth adds those values of the line of
sight. Columns of inputs that the layout would not use (x,y,z without a satellite, height
without a line of sight, LAT for lat, ...) are an error; other columns are passed through.
--delay L1,L5 (or --delay repeated) gives a column delay_L1_m, delay_L5_m, ... for each; a
single --delay gives delay_m.

Examples:
  orvane batch --input points.csv --output tec.csv
  printf 'lat,lon,ut,month,day,f107\n45,50,13.75,3,4,125.3\n' | orvane batch
  orvane batch --coefficients data/aio.bin --delay L1 < points.csv > tec.csv
  printf 'time,lat,lon,azimuth,elevation\n2017-01-01T12:00Z,45,50,120,20\n' | orvane batch --delay L1
  orvane batch --input sp3-day.csv --lat 52.38 --lon 13.07 --height 144 --position-unit km --delay L1,L5 --skip-below-horizon
)";

// The input as error messages name it: an empty name and "-" both give "standard input", while
// points.csv gives "input file 'points.csv'".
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
        // Only std::ios_base::failure is reworded, with the reason taken from its error code.
        // Other exceptions of RunBatch, such as the one for a missing header, pass through with
        // their own message.
        throw Exception("cannot read " + InputName(input.Name()) + ": " + error.code().message());
    }
}

// The fixed station of --lat --lon [--height] or --receiver-ecef, if the command line gives one.
std::optional<FixedStation> ReadFixedStation(const BatchOptions& options, PositionUnit unit) {
    // --height counts here as well, so a lone --height reaches the check for --lat and --lon below
    // and is refused instead of being silently ignored.
    const bool geodetic = options.latitude || options.longitude || options.height;
    if (options.receiverEcef) {
        if (geodetic)
            throw UsageError(
                "--receiver-ecef gives the station: leave out --lat, --lon and --height");
        // An ECEF position fixes the height along with latitude and longitude, so heightGiven is
        // true although --height was not used.
        return FixedStation{ReceiverOfEcef(EcefOption("--receiver-ecef", *options.receiverEcef,
                                                      unit, "The receiver")),
                            true};
    }
    // No station on the command line: the receiver of each row then comes from the row's own
    // columns.
    if (!geodetic) return std::nullopt;
    // At least one of the three options is present at this point, so a missing latitude or
    // longitude means an incomplete station, for example --lat 52.38 without --lon.
    if (!options.latitude || !options.longitude)
        throw UsageError("a fixed station needs both --lat and --lon (and --height if not 0)");
    FixedStation station;
    station.place.longitudeDeg = FloatOption("--lon", *options.longitude);
    station.place.latitudeDeg = FloatOption("--lat", *options.latitude);
    if (options.height) {
        station.place.heightM = FloatOption("--height", *options.height);
        // Set only for an explicit --height. Without it heightM keeps its default and the flag
        // tells RunBatch that no height was named, which the number alone could not show.
        station.heightGiven = true;
    }
    return station;
}

// Runs one batch from the option texts to the exit status. Most texts are parsed before the
// coefficients are loaded and the files opened, so a mistyped number ends the run early. Errors
// leave as exceptions; a normal return means that no row failed.
void RunBatchCommand(const BatchOptions& options) {
    const std::vector<DelayFrequency> delays = ParseDelayFrequencies(options.delays);
    // Checked before the output is opened, so that a run cannot replace its own input with its
    // results.
    if (SameExistingFile(options.input, options.output)) {
        throw UsageError("the output file '" + options.output + "' is the input file");
    }
    const unsigned threads = ThreadsOptionValue(options.threads);
    BatchSettings settings;
    settings.digits = DigitsOptionValue(options.digits);
    // Has to come before the station, because the numbers of --receiver-ecef are read in this
    // unit.
    settings.positionUnit = ReadPositionUnit(options.positionUnit);
    settings.station = ReadFixedStation(options, settings.positionUnit);
    settings.horizon = ReadHorizonOptions(options.horizon);
    settings.with = ReadWithOption(options.with);
    const CoefficientSet coefficients = LoadCoefficients(options.coefficientFile);
    InputFile input(options.input);
    // Failed rows are part of the output; an input that stops the run leaves no output file.
    AtomicOutputFile output(options.output);
    F107Source f107(options.f107, options.coefficientFile);
    settings.delays = delays;
    settings.sigma = options.sigma;
    // The settings hold a plain pointer and do not own the source, so f107 has to live until
    // RunBatch returns. Both are locals of this function, which ensures it.
    settings.f107 = &f107;
    settings.shell = ReadShellOptions(options.shell);
    settings.threads = threads;
    const BatchSummary summary = RunBatchReading(input, output.Stream(), coefficients, settings);
    // Standard stream functions may catch an exception of the stream buffer and only set badbit,
    // so a read error can also end the run without a throw. Without this test, placed before
    // Commit, an input cut short would pass as a complete one.
    if (input.Stream().bad()) throw Exception("cannot read " + InputName(options.input));
    // Commit comes before the counts are examined: rows that failed are part of the result, so the
    // output is kept even when the command then ends with a failure status.
    output.Commit();
    // summary.rows does not include the rows left out, so the total is the sum of the two: 90 rows
    // written and 10 skipped read "10 of 100 rows left out". The counts go to stderr because the
    // CSV itself may be going to stdout.
    if (summary.skippedRows > 0) {
        std::cerr << "orvane: " << summary.skippedRows << " of "
                  << summary.rows + summary.skippedRows
                  << " rows left out: the satellite below the horizon"
                  << (settings.horizon.minElevationDeg ? " or --min-elevation" : "") << '\n';
    }
    // Only a warning: these rows do not change the exit status by themselves.
    if (summary.outsideLongitudeRows > 0)
        std::cerr << "orvane: " << BatchLongitudeWarning(summary.outsideLongitudeRows) << '\n';
    // Thrown last, so the notes above are printed first. The total here leaves out skipped rows:
    // with 90 written, 10 skipped and 3 failed the message says "3 of 90 rows failed".
    if (summary.failedRows > 0) {
        throw CommandFailed(std::to_string(summary.failedRows) + " of " +
                                std::to_string(summary.rows) +
                                " rows failed (see the error column)",
                            kExitFailure);
    }
}

}  // namespace

// Only declares the command and its options. The texts are filled in and the command runs later,
// when RunCommandLine parses the arguments.
void AddBatchCommand(CLI::App& app) {
    // Shared, because parsing happens after this function has returned: the callback's copy of the
    // pointer keeps alive the members that the options write to.
    auto options = std::make_shared<BatchOptions>();
    CLI::App* command = app.add_subcommand("batch", "TEC for every row of a CSV file");
    AddCoefficientsOption(*command, options->coefficientFile);
    command->add_option("--input", options->input, "CSV input (default: standard input)")
        ->type_name("FILE");
    AddOutputOption(*command, options->output, "CSV output");
    AddDelaysOption(*command, options->delays);
    AddSigmaOption(*command, options->sigma);
    AddDigitsOption(*command, options->digits);
    // A value other than the two listed is refused by CLI11 while parsing, before RunBatchCommand
    // starts.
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
    command
        ->add_option("--lat", options->latitude,
                     "a fixed station for every row: its latitude in degrees (with --lon; the "
                     "header then has no lat, lon, height, x, y, z)")
        ->type_name("DEG");
    command
        ->add_option("--lon", options->longitude,
                     "the fixed station's longitude in degrees (-180 to 180; outside, a warning "
                     "as for rows)")
        ->type_name("DEG");
    command
        ->add_option("--height", options->height,
                     "the fixed station's ellipsoidal height in metres (default 0), for lines of "
                     "sight")
        ->type_name("M");
    // Kept as one text and split later by EcefOption, since --position-unit may follow it on the
    // command line.
    command
        ->add_option("--receiver-ecef", options->receiverEcef,
                     "a fixed station for every row as its ECEF position X,Y,Z (metres, or km "
                     "with --position-unit km)")
        ->type_name("X,Y,Z");
    AddPositionUnitOption(*command, options->positionUnit);
    AddHorizonOptions(*command, options->horizon, true);
    AddWithOption(*command, options->with);
    AddThreadsOption(*command, options->threads);
    command->footer(kBatchExamples);
    // CLI11 calls this from within app.parse, so an exception of RunBatchCommand leaves through
    // parse and reaches the handlers of RunCommandLine.
    command->callback([options] { RunBatchCommand(*options); });
}

}  // namespace orvane::cli
