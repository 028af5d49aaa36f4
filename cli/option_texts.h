// Options shared by the subcommands. Values are taken as texts and converted afterwards by the
// fields' number rules, so that every command reads numbers the same way.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace orvane::cli {

struct PlaceOptionTexts {
    std::string latitude, longitude;
};

// --lat and --lon, both required.
void AddPlaceOptions(CLI::App& command, PlaceOptionTexts& texts);

// --coefficients FILE; when not given, the file FindToolCoefficientFile finds once the command
// line is read (an error naming every place looked when there is none).
void AddCoefficientsOption(CLI::App& command, std::string& file);

// --output FILE, standard output when not given.
void AddOutputOption(CLI::App& command, std::string& file, const std::string& what = "output file");

// --threads N, the threads the command computes on (default: one per core); read with
// ThreadsOption, 0 when not given.
void AddThreadsOption(CLI::App& command, std::optional<std::string>& threads);
unsigned ThreadsOptionValue(const std::optional<std::string>& threads);

// --delay FREQ: a signal name or a frequency from 100 to 100000 MHz.
void AddDelayOption(CLI::App& command, std::optional<std::string>& frequency);

// --sigma: also the model's one-sigma uncertainty of the result (model/tec_uncertainty.h).
void AddSigmaOption(CLI::App& command, bool& sigma);

}  // namespace orvane::cli
