// The lowest elevation a line of sight may have: the horizon, or --min-elevation. A satellite
// below it is an error that says so (never the model's range of elevations), or, in batch with
// --skip-below-horizon, a row left out and counted.
#pragma once

#include <optional>
#include <string>

#include "cli/cli11_forward.h"
#include "platform/exceptions.h"

namespace orvane::cli {

struct HorizonOptionTexts {
    std::optional<std::string> minElevation;
    bool skip = false;
};

// --min-elevation DEG; with `skipOption`, also --skip-below-horizon.
void AddHorizonOptions(CLI::App& command, HorizonOptionTexts& texts, bool skipOption);

struct Horizon {
    std::optional<float> minElevationDeg;  // none: the horizon, 0 degrees
    bool skip = false;
};

// UsageError for an --min-elevation that is no number or outside 0 to 90 degrees.
Horizon ReadHorizonOptions(const HorizonOptionTexts& texts);

// A line of sight below the horizon or --min-elevation.
class BelowHorizon : public Exception {
public:
    using Exception::Exception;
};

// Raises BelowHorizon, naming the elevation, for an elevation below the lowest one. A value that
// is no number passes, for the geometry to refuse by name.
void RequireAboveHorizon(double elevationDeg, const Horizon& horizon);

}  // namespace orvane::cli
