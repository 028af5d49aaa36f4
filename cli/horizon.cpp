#include "cli/horizon.h"

#include <CLI/CLI.hpp>

#include "cli/errors.h"
#include "cli/number_options.h"
#include "platform/number_format.h"

namespace orvane::cli {

namespace {

// An elevation as a user reads it: enough digits to tell it from the limit.
std::string ElevationText(double degrees) {
    return GeneralText(degrees);
}

}  // namespace

void AddHorizonOptions(CLI::App& command, HorizonOptionTexts& texts, bool skipOption) {
    command
        .add_option("--min-elevation", texts.minElevation,
                    "lowest elevation of a line of sight in degrees, 0 to 90 (default 0, the "
                    "horizon); a satellite below it is an error")
        ->type_name("DEG");
    if (!skipOption) return;
    command.add_flag("--skip-below-horizon", texts.skip,
                     "leave out the rows whose satellite is below the horizon (or "
                     "--min-elevation) instead of failing them; stderr says how many");
}

Horizon ReadHorizonOptions(const HorizonOptionTexts& texts) {
    Horizon horizon;
    horizon.skip = texts.skip;
    if (!texts.minElevation) return horizon;
    const float degrees = FloatOption("--min-elevation", *texts.minElevation);
    if (!(degrees >= 0 && degrees <= 90)) {
        throw UsageError("--min-elevation: " + *texts.minElevation + " is outside 0 to 90 degrees");
    }
    horizon.minElevationDeg = degrees;
    return horizon;
}

void RequireAboveHorizon(double elevationDeg, const Horizon& horizon) {
    const double lowest = horizon.minElevationDeg.value_or(0.0f);
    if (!(elevationDeg < lowest)) return;
    if (!horizon.minElevationDeg || elevationDeg < 0) {
        throw BelowHorizon("The satellite is below the horizon: elevation " +
                           ElevationText(elevationDeg) + " degrees");
    }
    throw BelowHorizon("The satellite is below --min-elevation " + ElevationText(lowest) +
                       ": elevation " + ElevationText(elevationDeg) + " degrees");
}

}  // namespace orvane::cli
