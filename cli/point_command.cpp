// `orvane point`: TEC at one set of inputs, written as the window's result field shows it.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/f107_options.h"
#include "cli/group_delay.h"
#include "cli/longitude_warning.h"
#include "cli/number_options.h"
#include "cli/option_texts.h"
#include "cli/point_inputs.h"
#include "cli/time_options.h"
#include "formats/input_fields.h"
#include "model/tec_model.h"
#include "model/tec_uncertainty.h"
#include "platform/atomic_output.h"
#include "platform/number_text.h"

namespace orvane::cli {

using formats::kDecimalSeparator;

namespace {

struct PointOptions {
    PlaceOptionTexts place;
    TimeOptionTexts time;
    F107OptionTexts f107;
    std::string coefficientFile = kCoefficientFileName;
    std::vector<std::string> delays;
    bool sigma = false;
    std::optional<std::string> digits;
};

constexpr const char* kPointExamples = R"(Examples:
  orvane point --lat 45 --lon 50 --ut 13.75 --month 3 --day 4 --f107 125.3
  orvane point --lat 45 --lon 50 --time 2017-01-01T12:30Z
  orvane point --lat 45 --lon 50 --date 2017-01-01 --ut 12:30 --f107-kind daily
  orvane point --lat=-33.9 --lon=18.4 --ut 0.5 --month 12 --day 21 --f107 70 --coefficients data/aio.bin
  orvane point --lat 45 --lon 50 --ut 13.75 --month 3 --day 4 --f107 125.3 --delay L1
  orvane point --lat 45 --lon 50 --ut 13.75 --month 3 --day 4 --f107 125.3 --delay L1,L5
Prints TEC in TECU on one line; with --delay, the group delay in metres on the next line (one
line for each frequency, in the order given); with --sigma, the one-sigma uncertainty of the TEC
in TECU on the line after.
The time is --time, or --date and --ut, or --month, --day and --ut. Without --f107 the F10.7
of the date is taken from the F10.7 table and named on stderr. Negative values can also be
given as --lon -50.
)";

void RunPoint(const PointOptions& options) {
    const auto [inputs, choice] =
        ReadPointInputs(options.place, options.time, options.f107, options.coefficientFile);
    const std::vector<DelayFrequency> delays = ParseDelayFrequencies(options.delays);
    if (choice.Described()) std::cerr << "orvane: " << F107Note(choice, inputs.f107) << '\n';

    const int digits = DigitsOptionValue(options.digits);
    const long double tec = ComputeTec(inputs, options.coefficientFile);
    if (OutsideUsualLongitudes(inputs.longitude))
        std::cerr << "orvane: " << PointLongitudeWarning(inputs.longitude) << '\n';
    std::string text = FormatResultText(tec, kDecimalSeparator, digits) + '\n';
    for (const DelayFrequency& delay : delays)
        text +=
            FormatResultText(GroupDelayMetres(tec, delay.hertz), kDecimalSeparator, digits) + '\n';
    if (options.sigma) {
        text += FormatResultText(
                    TecSigma(tec, inputs.f107, inputs.latitude, choice.effective.has_value()),
                    kDecimalSeparator, digits) +
                '\n';
    }
    AtomicOutputFile output("");  // standard output, with write errors reported
    output.Stream() << text;
    output.Commit();
}

}  // namespace

void AddPointCommand(CLI::App& app) {
    auto options = std::make_shared<PointOptions>();
    CLI::App* command =
        app.add_subcommand("point", "TEC in TECU at one latitude, longitude and time");
    AddPlaceOptions(*command, options->place);
    AddTimeOptions(*command, options->time);
    AddF107Options(*command, options->f107);
    AddCoefficientsOption(*command, options->coefficientFile);
    AddDelaysOption(*command, options->delays);
    AddSigmaOption(*command, options->sigma);
    AddDigitsOption(*command, options->digits);
    command->footer(kPointExamples);
    command->callback([options] { RunPoint(*options); });
}

}  // namespace orvane::cli
