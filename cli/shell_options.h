// The options of the line of sight and its thin shell: --shell-height KM and --mapping slm|mslm
// for every command that computes slant TEC, and --height, --azimuth, --elevation and
// --satellite X,Y,Z for the slant command.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "cli/ecef_positions.h"
#include "model/line_of_sight.h"

namespace orvane::cli {

struct ShellOptionTexts {
    std::optional<std::string> shellHeight;
    std::optional<std::string> mapping;  // slm when not given
};

void AddShellOptions(CLI::App& command, ShellOptionTexts& texts);

// The mapping's default shell, at --shell-height when given (a number of km; UsageError
// otherwise).
ShellModel ReadShellOptions(const ShellOptionTexts& texts);

struct SightOptionTexts {
    std::optional<std::string> height, azimuth, elevation, satellite;
};

// --height M and --azimuth DEG --elevation DEG; with `satellite`, also --satellite X,Y,Z.
void AddSightOptions(CLI::App& command, SightOptionTexts& texts, bool satellite);

// The receiver's height in metres (0 when not given).
double ReadHeightOption(const SightOptionTexts& texts);

// Azimuth and elevation from --azimuth and --elevation, or from --satellite (in `unit`) and the
// receiver's geodetic position. UsageError for a missing, mixed or unreadable option.
SatelliteDirection ReadDirectionOptions(const SightOptionTexts& texts, float latitude,
                                        float longitude, double heightM, PositionUnit unit);

// The receiver at `latitude`, `longitude` and --height, looking along ReadDirectionOptions.
LineOfSight ReadLineOfSight(const SightOptionTexts& texts, float latitude, float longitude);

}  // namespace orvane::cli
