#include "cli/option_texts.h"

#include "cli/errors.h"
#include "cli/input_fields.h"

namespace orvane::cli {

void AddModelInputOptions(CLI::App& command, ModelInputTexts& texts) {
    command.add_option("--lat", texts.latitude, "latitude in degrees, north positive (-90 to 90)")
        ->required()->type_name("DEG");
    command.add_option("--lon", texts.longitude, "longitude in degrees, east positive (-180 to 180)")
        ->required()->type_name("DEG");
    command.add_option("--ut", texts.ut, "universal time in hours (0 to below 24)")
        ->required()->type_name("HOURS");
    command.add_option("--month", texts.month, "month (1 to 12)")->required()->type_name("INT");
    command.add_option("--day", texts.day, "day of the month (1 to 31)")->required()->type_name("INT");
    command.add_option("--f107", texts.f107, "F10.7 solar radio flux index (50 to 300)")
        ->required()->type_name("FLUX");
}

ModelInputs ReadModelInputOptions(const ModelInputTexts& texts) {
    try {
        return ReadModelInputs({texts.latitude, texts.longitude, texts.ut, texts.month, texts.day,
                                texts.f107},
                               {"--lat", "--lon", "--ut", "--month", "--day", "--f107"});
    } catch (const Exception& error) {
        throw UsageError(error.Message());
    }
}

void AddCoefficientsOption(CLI::App& command, std::string& file) {
    command.add_option("--coefficients", file, "coefficient file (default: aio.bin in the current directory)")
        ->type_name("FILE");
}

void AddDateOption(CLI::App& command, std::string& date) {
    command.add_option("--date", date, "date YYYY-MM-DD (the model uses its month and day)")
        ->required()
        ->type_name("DATE");
}

void AddOutputOption(CLI::App& command, std::string& file, const std::string& what) {
    command.add_option("--output", file, what + " (default: standard output)")->type_name("FILE");
}

void AddDelayOption(CLI::App& command, std::optional<std::string>& frequency) {
    command.add_option("--delay", frequency,
                       "also the first-order group delay in metres at FREQ: L1, L2, L5, E1, E5a, E5b "
                       "or a frequency in MHz")
        ->type_name("FREQ");
}

}  // namespace orvane::cli
