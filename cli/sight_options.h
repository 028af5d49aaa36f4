// The options of one line of sight for the slant and curve commands: --height, --azimuth,
// --elevation and --satellite X,Y,Z.
#pragma once

#include <optional>
#include <string>

#include "cli/cli11_forward.h"
#include "cli/ecef_positions.h"
#include "model/line_of_sight.h"

namespace orvane::cli {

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
