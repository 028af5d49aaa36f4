// Options shared by the subcommands. Values are taken as texts and converted afterwards by the
// fields' number rules, so that every command reads numbers the same way.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "model/tec_model.h"

namespace orvane::cli {

struct ModelInputTexts {
    std::string latitude, longitude, ut, month, day, f107;
};

// --lat, --lon, --ut, --month, --day, --f107, all required.
void AddModelInputOptions(CLI::App& command, ModelInputTexts& texts);

// Converts the option texts; a bad value raises UsageError naming the option
// ("--lat: 'x' is not a valid floating point value").
ModelInputs ReadModelInputOptions(const ModelInputTexts& texts);

// --coefficients FILE, "aio.bin" in the current directory when not given.
void AddCoefficientsOption(CLI::App& command, std::string& file);

// --date YYYY-MM-DD, required; the model uses only its month and day.
void AddDateOption(CLI::App& command, std::string& date);

// --output FILE, standard output when not given.
void AddOutputOption(CLI::App& command, std::string& file, const std::string& what = "output file");

// --delay FREQ: a signal name or a frequency from 100 to 100000 MHz.
void AddDelayOption(CLI::App& command, std::optional<std::string>& frequency);

}  // namespace orvane::cli
