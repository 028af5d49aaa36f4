// Options shared by the subcommands. Values are taken as texts and converted afterwards by the
// fields' number rules, so that every command reads numbers the same way.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/cli11_forward.h"

namespace orvane::cli {

struct PlaceOptionTexts {
    std::string latitude, longitude;
    CLI::Option* latitudeOption = nullptr;  // set by AddPlaceOptions
    CLI::Option* longitudeOption = nullptr;

    bool LatitudeGiven() const;
    bool LongitudeGiven() const;
};

// --lat and --lon, both required unless `required` is false (a command that also takes the
// place in another form).
void AddPlaceOptions(CLI::App& command, PlaceOptionTexts& texts, bool required = true);

// --coefficients FILE; when not given, the file FindToolCoefficientFile finds once the command
// line is read (an error naming every place looked when there is none).
void AddCoefficientsOption(CLI::App& command, std::string& file);

// --output FILE, standard output when not given.
void AddOutputOption(CLI::App& command, std::string& file, const std::string& what = "output file");

// --threads N, the threads the command computes on (default: one per core); read with
// ThreadsOption, 0 when not given.
void AddThreadsOption(CLI::App& command, std::optional<std::string>& threads);
unsigned ThreadsOptionValue(const std::optional<std::string>& threads);

// --digits N, the significant digits of the results written (TEC, delays, uncertainties): 1 to
// 17, 15 when not given (as the window shows them); read with DigitsOption.
void AddDigitsOption(CLI::App& command, std::optional<std::string>& digits);
int DigitsOptionValue(const std::optional<std::string>& digits);

// --delay FREQ: a signal name or a frequency from 100 to 100000 MHz.
void AddDelayOption(CLI::App& command, std::optional<std::string>& frequency);

// --delay FREQ[,FREQ...], also repeated: one delay for each frequency (ParseDelayFrequencies).
void AddDelaysOption(CLI::App& command, std::vector<std::string>& frequencies);

// --sigma: also the model's one-sigma uncertainty of the result (model/tec_uncertainty.h).
void AddSigmaOption(CLI::App& command, bool& sigma);

}  // namespace orvane::cli
