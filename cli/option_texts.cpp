/*
 * Declares the options that several subcommands share and, for threads and digits, converts their
 * texts after parsing. CLI11 keeps references to the variables passed in and fills them while it
 * parses, so these must outlive the parse, and the conversions make sense only after it. An
 * optional that stays empty means the option was not given, which is where the defaults come in.
 */
#include "cli/option_texts.h"

#include <CLI/CLI.hpp>

#include "cli/errors.h"
#include "cli/number_options.h"
#include "model/coefficient_file_lookup.h"
#include "platform/number_text.h"

namespace orvane::cli {

// The pointer is null for a command that never called AddPlaceOptions, which counts as not given.
// The count is meaningful only after parsing.
bool PlaceOptionTexts::LatitudeGiven() const {
    return latitudeOption && latitudeOption->count() > 0;
}

bool PlaceOptionTexts::LongitudeGiven() const {
    return longitudeOption && longitudeOption->count() > 0;
}

// Each help gives the usual range and, after "accepted:", what the model takes without an error
// (the window passes values outside its labels to the model too).
void AddPlaceOptions(CLI::App& command, PlaceOptionTexts& texts, bool required) {
    // The command owns the option and the struct only points to it, so the struct's queries must
    // not be used once the command is gone.
    texts.latitudeOption =
        command
            .add_option("--lat", texts.latitude,
                        "latitude in degrees, north positive (-90 to 90; accepted: any value, "
                        "beyond +-70 the value at +-70)")
            ->required(required)
            ->type_name("DEG");
    texts.longitudeOption =
        command
            .add_option("--lon", texts.longitude,
                        "longitude in degrees, east positive (-180 to 180; accepted: above -210 "
                        "and below 540); outside -180 to 180 with a warning on stderr: the "
                        "model's value continues past the date line, as in the window, and is "
                        "not that of the same meridian")
            ->required(required)
            ->type_name("DEG");
}

void AddCoefficientsOption(CLI::App& command, std::string& file) {
    CLI::Option* option =
        command
            .add_option("--coefficients", file,
                        "coefficient file (default: aio.bin in the current directory, else the "
                        "installed <prefix>/share/orvane/aio.bin)")
            ->type_name("FILE");
    // Looked up once the command line is read, before the command runs.
    command.parse_complete_callback([option, &file] {
        // The count is tested, not the text, so a name the user gave is never replaced by the
        // search. CLI11 holds one such callback per command: setting another on the same command
        // later would drop this lookup and leave `file` as the caller set it.
        if (option->count() == 0) file = FindToolCoefficientFile().string();
    });
}

void AddOutputOption(CLI::App& command, std::string& file, const std::string& what) {
    command.add_option("--output", file, what + " (default: standard output)")->type_name("FILE");
}

// The optional keeps "not given" apart from a given "0", which ThreadsOption refuses.
void AddThreadsOption(CLI::App& command, std::optional<std::string>& threads) {
    command
        .add_option("--threads", threads,
                    "threads to compute on, 1 to " + std::to_string(kMaxThreadsOption) +
                        " (default: one per core; the output does not depend on it)")
        ->type_name("N");
}

unsigned ThreadsOptionValue(const std::optional<std::string>& threads) {
    // 0 lies outside the range ThreadsOption accepts, so the caller can read it as "not given"
    // without confusing it with a user's number.
    return threads ? ThreadsOption("--threads", *threads) : 0;
}

void AddDigitsOption(CLI::App& command, std::optional<std::string>& digits) {
    command
        .add_option(
            "--digits", digits,
            "significant digits of the results, 1 to " + std::to_string(kMaxResultTextDigits) +
                " (default: " + std::to_string(kResultTextDigits) + ", as the window shows them)")
        ->type_name("N");
}

int DigitsOptionValue(const std::optional<std::string>& digits) {
    // The default comes from the same constant as the help text above, so the two cannot drift
    // apart.
    return digits ? DigitsOption("--digits", *digits) : kResultTextDigits;
}

// Registers the same name as AddDelaysOption, and CLI11 refuses a second option of that name, so a
// command can use only one of the two.
void AddDelayOption(CLI::App& command, std::optional<std::string>& frequency) {
    command
        .add_option("--delay", frequency,
                    "also the first-order group delay in metres at FREQ: L1, L2, L5, E1, E5a, E5b "
                    "or a frequency in MHz from 100 to 100000 (100 MHz to 100 GHz)")
        ->type_name("FREQ");
}

// A vector option would by default go on taking the arguments that follow it. Without extra
// arguments each --delay takes exactly one, so in "--delay L1 x" the x is left for the command. No
// delimiter is set, so "L1,L5" arrives as one element and still has to be split by whoever
// converts the texts.
void AddDelaysOption(CLI::App& command, std::vector<std::string>& frequencies) {
    command
        .add_option("--delay", frequencies,
                    "also the first-order group delay in metres at FREQ: L1, L2, L5, E1, E5a, E5b "
                    "or a frequency in MHz from 100 to 100000 (100 MHz to 100 GHz); several "
                    "joined by commas (L1,L5) or the option repeated give one delay each")
        ->allow_extra_args(false)
        ->type_name("FREQ");
}

void AddSigmaOption(CLI::App& command, bool& sigma) {
    command.add_flag("--sigma", sigma,
                     "also the one-sigma uncertainty of the TEC in TECU: the fit's error against "
                     "IRI-2020 and the weather both miss, calibrated on observed maps of solar "
                     "minimum");
}

}  // namespace orvane::cli
