// `orvane slant`: TEC along the line of sight from a receiver to a satellite, on the thin shell
// model, and the group delay it causes.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/f107_options.h"
#include "cli/group_delay.h"
#include "cli/input_fields.h"
#include "cli/number_options.h"
#include "cli/option_texts.h"
#include "cli/point_inputs.h"
#include "cli/shell_options.h"
#include "cli/time_options.h"
#include "model/coefficients.h"
#include "model/line_of_sight.h"
#include "model/slant_tec.h"
#include "model/tec_uncertainty.h"
#include "platform/atomic_output.h"
#include "platform/float_store.h"
#include "platform/number_text.h"

namespace orvane::cli {

namespace {

struct SlantOptions {
    PlaceOptionTexts place;
    SightOptionTexts sight;
    TimeOptionTexts time;
    F107OptionTexts f107;
    ShellOptionTexts shell;
    std::string coefficientFile = kCoefficientFileName;
    std::optional<std::string> delay;
    bool sigma = false;
    std::optional<std::string> digits;
};

constexpr const char* kSlantExamples = R"(Examples:
  orvane slant --lat 45 --lon 50 --azimuth 120 --elevation 20 --time 2017-01-01T12:00Z
  orvane slant --lat 45 --lon 50 --azimuth 120 --elevation 20 --date 2017-01-01 --ut 12 --f107 150 --delay L1
  orvane slant --lat 45 --lon 50 --height 200 --satellite 15000000,20000000,12000000 --time 2017-01-01T12:00Z --mapping mslm
Prints the slant TEC in TECU on one line; with --delay, the group delay in metres on the next;
with --sigma, the one-sigma uncertainty of the slant TEC in TECU (the mapping factor times that of
the vertical TEC at the pierce point) on the line after.
The line of sight crosses a thin shell at --shell-height above a spherical Earth of radius
6371 km: zenith angle z = 90 - elevation, sin z' = (R + h) / (R + H) sin z, the pierce point at
the central angle z - z' from the receiver along the azimuth; STEC = M * VTEC at the pierce point
with M = 1 / cos z' (slm; mslm scales z by 0.9782 in the factor, with H = 506.7 km). At 90
degrees elevation it is the vertical TEC at the receiver. Without --f107 the F10.7 of the date is
taken from the F10.7 table and named on stderr.
)";

void RunSlant(const SlantOptions& options) {
    F107Source f107(options.f107, options.coefficientFile);
    auto [inputs, choice] = ReadPointInputs(options.place, options.time, f107);
    const LineOfSight sight = ReadLineOfSight(options.sight, inputs.latitude, inputs.longitude);
    const ShellModel shell = ReadShellOptions(options.shell);
    const long double frequency = options.delay ? ParseDelayFrequency(*options.delay) : 0;
    const PiercePoint pierce = PierceShell(sight, shell);
    // The model is evaluated at the pierce point, so a value that depends on the place is taken
    // there.
    inputs.f107 = choice.At(StoreSingle(pierce.latitudeDeg), StoreSingle(pierce.longitudeDeg));
    if (choice.Described()) std::cerr << "orvane: " << F107Note(choice, inputs.f107) << '\n';

    const SlantTecValues values =
        EvaluateSlantTec(LoadCoefficients(options.coefficientFile), pierce, inputs);
    const long double stec = values.slant;
    const int digits = DigitsOptionValue(options.digits);
    std::string text = FormatResultText(stec, kDecimalSeparator, digits) + '\n';
    if (options.delay) {
        text +=
            FormatResultText(GroupDelayMetres(stec, frequency), kDecimalSeparator, digits) + '\n';
    }
    if (options.sigma) {
        text += FormatResultText(
                    SlantTecSigma(values, pierce, inputs.f107, choice.effective.has_value()),
                    kDecimalSeparator, digits) +
                '\n';
    }
    AtomicOutputFile output("");  // standard output, with write errors reported
    output.Stream() << text;
    output.Commit();
}

}  // namespace

void AddSlantCommand(CLI::App& app) {
    auto options = std::make_shared<SlantOptions>();
    CLI::App* command = app.add_subcommand(
        "slant", "TEC in TECU along the line of sight to a satellite (thin-shell model)");
    AddPlaceOptions(*command, options->place);
    AddSightOptions(*command, options->sight, true);
    AddTimeOptions(*command, options->time);
    AddF107Options(*command, options->f107);
    AddShellOptions(*command, options->shell);
    AddCoefficientsOption(*command, options->coefficientFile);
    AddDelayOption(*command, options->delay);
    AddSigmaOption(*command, options->sigma);
    AddDigitsOption(*command, options->digits);
    command->footer(kSlantExamples);
    command->callback([options] { RunSlant(*options); });
}

}  // namespace orvane::cli
