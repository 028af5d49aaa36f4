// Placement of the model's inputs on the axes of the coefficient tables: for each axis the node at
// or before the input and the fraction of the way to the next node.
#pragma once

#include <cstdint>

namespace orvane {

// The six inputs as the window hands them to the model.
struct ModelInputs {
    float latitude = 0;   // degrees, north positive
    float longitude = 0;  // degrees, east positive
    float ut = 0;         // universal time in hours
    float f107 = 0;       // F10.7 solar radio flux index
    int32_t month = 1;
    int32_t day = 1;
};

// The node at or before an input along one table axis and the fraction of the way to the next.
struct GridPosition {
    int32_t index = 0;
    float fraction = 0;
};

struct LocatedInputs {
    GridPosition longitudePosition;
    GridPosition utPosition;
    GridPosition seasonPosition;
    GridPosition latitudePosition;
    float f107 = 0;
};

// Places the inputs on the grids. Inputs whose grid indices would fall outside the tables raise
// Exception with a message that names the input and the range the model covers:
//   longitude  -210 < lon < 540 degrees,
//   ut         -25 < ut <= 25 hours,
//   month      1..12, or 13 with a day of 14 or less (the season before mid-January),
// and any input that is not a finite number. Latitude is clamped to +-70 and has no limit.
LocatedInputs LocateInputs(const ModelInputs& inputs);

}  // namespace orvane
