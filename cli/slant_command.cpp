// `orvane slant`: TEC along the line of sight from a receiver to a satellite, on the thin shell
// model, and the group delay it causes.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/ecef_positions.h"
#include "cli/errors.h"
#include "cli/f107_options.h"
#include "cli/group_delay.h"
#include "cli/horizon.h"
#include "cli/longitude_warning.h"
#include "cli/number_options.h"
#include "cli/option_texts.h"
#include "cli/point_inputs.h"
#include "cli/shell_options.h"
#include "cli/sight_columns.h"
#include "cli/sight_options.h"
#include "cli/time_options.h"
#include "formats/input_fields.h"
#include "model/coefficients.h"
#include "model/line_of_sight.h"
#include "model/slant_tec.h"
#include "model/tec_uncertainty.h"
#include "platform/atomic_output.h"
#include "platform/float_store.h"
#include "platform/number_text.h"

namespace orvane::cli {

using formats::kDecimalSeparator;

namespace {

// Runs the `slant` command: the option texts gathered while parsing become result lines on
// standard output. AddSlantCommand binds the options to a shared SlantOptions, and its callback
// passes them to RunSlant. RunSlant works in a fixed chain: receiver, direction, pierce point,
// F10.7 at that point, TEC, then the values derived from it. Column names and value texts grow
// side by side in the same order, and ResultLines joins them last. The optional members tell an
// option that was not given from one given with an empty text.
struct SlantOptions {
    PlaceOptionTexts place;
    SightOptionTexts sight;
    TimeOptionTexts time;
    F107OptionTexts f107;
    ShellOptionTexts shell;
    std::string coefficientFile = kCoefficientFileName;
    std::vector<std::string> delays;
    bool sigma = false;
    std::optional<std::string> receiverEcef, positionUnit;
    HorizonOptionTexts horizon;
    std::vector<std::string> with;
    std::optional<std::string> digits;
};

constexpr const char* kSlantExamples = R"(Examples:
  orvane slant --lat 45 --lon 50 --azimuth 120 --elevation 20 --time 2017-01-01T12:00Z
  orvane slant --lat 45 --lon 50 --azimuth 120 --elevation 20 --date 2017-01-01 --ut 12 --f107 150 --delay L1
  orvane slant --lat 45 --lon 50 --height 200 --satellite 15000000,20000000,12000000 --time 2017-01-01T12:00Z --mapping mslm
  orvane slant --receiver-ecef 3800.69,882.08,5028.79 --satellite 15600,7540,20140 --position-unit km --time 2017-01-01T12:00Z --delay L1,L5 --with pierce,vtec,mapping,elevation,azimuth
Prints the slant TEC in TECU on one line; with --delay, the group delay in metres on the next
(one line for each frequency, in the order given); with --sigma, the one-sigma uncertainty of the
slant TEC in TECU (the mapping factor times that of the vertical TEC at the pierce point) on the
line after. With --with, one CSV header line and one line of values instead: stec, the delays
(delay_m, or delay_L1_m, ... for several), stec_sigma, and the values asked for.
The receiver is --lat, --lon and --height, or its ECEF position --receiver-ecef X,Y,Z; the
satellite --azimuth and --elevation, or its ECEF position --satellite X,Y,Z (metres, or km with
--position-unit km for both). A satellite below the horizon (or --min-elevation) is an error.
The line of sight crosses a thin shell at --shell-height above a spherical Earth of radius
6371 km: zenith angle z = 90 - elevation, sin z' = (R + h) / (R + H) sin z, the pierce point at
the central angle z - z' from the receiver along the azimuth; STEC = M * VTEC at the pierce point
with M = 1 / cos z' (slm; mslm scales z by 0.9782 in the factor, with H = 506.7 km). At 90
degrees elevation it is the vertical TEC at the receiver. Without --f107 the F10.7 of the date is
taken from the F10.7 table and named on stderr.
)";

// The height is kept beside the point inputs because the geometry needs it: ReadDirectionOptions
// and PierceShell take it, while EvaluateSlantTec gets the pierce point instead.
struct Receiver {
    PointInputs read;
    double heightM = 0;
};

// The receiver's place, time and F10.7: from --lat, --lon and --height, or from --receiver-ecef.
Receiver ReadReceiver(const SlantOptions& options, PositionUnit unit) {
    // One of the two is enough to count as a geodetic receiver, so --receiver-ecef with just --lat
    // is refused instead of dropping the latitude unseen.
    const bool geodetic = options.place.LatitudeGiven() || options.place.LongitudeGiven();
    if (options.receiverEcef) {
        // The height is tested as given or not, so --height 0 conflicts as well, although 0 is
        // what a missing height means.
        if (geodetic || options.sight.height)
            throw UsageError(
                "--receiver-ecef gives the receiver: leave out --lat, --lon and --height");
        // From here on an ECEF receiver is latitude, longitude and height like the other kind, so
        // the direction and the pierce point need no second path.
        const ReceiverPlace place = ReceiverOfEcef(
            EcefOption("--receiver-ecef", *options.receiverEcef, unit, "The receiver"));
        return {PointInputsAt(place.latitudeDeg, place.longitudeDeg, options.time, options.f107,
                              options.coefficientFile),
                place.heightM};
    }
    if (!options.place.LatitudeGiven() || !options.place.LongitudeGiven())
        throw UsageError("the receiver is missing: give --lat and --lon, or --receiver-ecef");
    PointInputs read =
        ReadPointInputs(options.place, options.time, options.f107, options.coefficientFile);
    return {std::move(read), ReadHeightOption(options.sight)};
}

// The lines of the results: each value on its own line, or with --with a CSV header and a row.
std::string ResultLines(const std::vector<std::string>& names,
                        const std::vector<std::string>& values, bool csv) {
    std::string text;
    if (!csv) {
        for (const std::string& value : values) text += value + '\n';
        return text;
    }
    // Names and values are joined as they are, without quoting, so neither may contain a comma.
    // Names {stec, delay_m} with values {1, 2} give "stec,delay_m", a line break, "1,2" and a line
    // break.
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? "," : "") + names[i];
    text += '\n';
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + values[i];
    return text + '\n';
}

void RunSlant(const SlantOptions& options) {
    const PositionUnit unit = ReadPositionUnit(options.positionUnit);
    auto [read, heightM] = ReadReceiver(options, unit);
    // Both names refer into `read`, so the F10.7 assigned to inputs further down is what
    // EvaluateSlantTec and SlantTecSigma receive.
    auto& [inputs, choice] = read;
    const Horizon horizon = ReadHorizonOptions(options.horizon);
    const SightColumns with = ReadWithOption(options.with);
    // The direction needs the resolved receiver, since an ECEF satellite has an azimuth and
    // elevation only as seen from a known place and height.
    SightValues values;
    values.direction =
        ReadDirectionOptions(options.sight, inputs.latitude, inputs.longitude, heightM, unit);
    const ShellModel shell = ReadShellOptions(options.shell);
    const std::vector<DelayFrequency> delays = ParseDelayFrequencies(options.delays);
    // Checked before the pierce point is computed, so no result is derived for a satellite below
    // the limit. The shell and delay options are read earlier, so their errors come first.
    RequireAboveHorizon(values.direction.elevationDeg, horizon);
    values.pierce = PierceShell({inputs.latitude, inputs.longitude, heightM,
                                 values.direction.azimuthDeg, values.direction.elevationDeg},
                                shell);
    // The model is evaluated at the pierce point, so a value that depends on the place is taken
    // there.
    inputs.f107 =
        choice.At(StoreSingle(values.pierce.latitudeDeg), StoreSingle(values.pierce.longitudeDeg));
    // Standard error keeps the note out of the values, so output piped to another program holds
    // results only.
    if (choice.Described()) std::cerr << "orvane: " << F107Note(choice, inputs.f107) << '\n';

    // inputs still has the receiver's latitude and longitude; the pierce point travels as its own
    // argument, and the longitude warning below is about the receiver.
    values.tec = EvaluateSlantTec(LoadCoefficients(options.coefficientFile), values.pierce, inputs);
    if (OutsideUsualLongitudes(inputs.longitude))
        std::cerr << "orvane: " << SlantLongitudeWarning(inputs.longitude) << '\n';
    // The delays are computed from this unrounded value, so --digits changes the texts and not the
    // numbers behind them.
    const long double stec = values.tec.slant;
    const int digits = DigitsOptionValue(options.digits);
    // From here each name needs one text at the same position, or the CSV header no longer matches
    // its row. With --delay L1,L5 --sigma the columns are stec, delay_L1_m, delay_L5_m,
    // stec_sigma, then those of --with.
    std::vector<std::string> names = {"stec"};
    std::vector<std::string> texts = {FormatResultText(stec, kDecimalSeparator, digits)};
    for (const std::string& name : DelayColumnNames(delays)) names.push_back(name);
    for (const DelayFrequency& delay : delays)
        texts.push_back(
            FormatResultText(GroupDelayMetres(stec, delay.hertz), kDecimalSeparator, digits));
    if (options.sigma) {
        names.push_back("stec_sigma");
        texts.push_back(FormatResultText(
            SlantTecSigma(values.tec, values.pierce, inputs.f107, choice.effective.has_value()),
            kDecimalSeparator, digits));
    }
    for (std::string& name : with.Names()) names.push_back(std::move(name));
    with.AppendValues(texts, values, digits);
    // Opened only after the results are complete, so an exception from a step above leaves
    // standard output empty.
    AtomicOutputFile output("");  // standard output, with write errors reported
    output.Stream() << ResultLines(names, texts, with.Any());
    output.Commit();
}

}  // namespace

// The options outlive this function through the callback's copy of the pointer; CLI11 writes into
// their members while parsing, after AddSlantCommand has returned.
void AddSlantCommand(CLI::App& app) {
    auto options = std::make_shared<SlantOptions>();
    CLI::App* command = app.add_subcommand(
        "slant", "TEC in TECU along the line of sight to a satellite (thin-shell model)");
    AddPlaceOptions(*command, options->place, false);
    command
        ->add_option("--receiver-ecef", options->receiverEcef,
                     "receiver position X,Y,Z in metres (ECEF, WGS-84; km with --position-unit "
                     "km), instead of --lat, --lon and --height")
        ->type_name("X,Y,Z");
    AddSightOptions(*command, options->sight, true);
    AddPositionUnitOption(*command, options->positionUnit);
    AddHorizonOptions(*command, options->horizon, false);
    AddTimeOptions(*command, options->time);
    AddF107Options(*command, options->f107);
    AddShellOptions(*command, options->shell);
    AddCoefficientsOption(*command, options->coefficientFile);
    AddDelaysOption(*command, options->delays);
    AddSigmaOption(*command, options->sigma);
    AddWithOption(*command, options->with);
    AddDigitsOption(*command, options->digits);
    command->footer(kSlantExamples);
    command->callback([options] { RunSlant(*options); });
}

}  // namespace orvane::cli
