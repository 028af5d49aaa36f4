// Placement of the inputs on the table axes: the node at or before each input and the fraction
// of the way to the next node, with the longitude and UT wraps, the latitude clamp and the
// January case of the season axis.
#include "model/grid_position.h"

#include <cmath>
#include <string>

#include "platform/exceptions.h"
#include "platform/float_store.h"
#include "platform/number_text.h"

namespace orvane {

namespace {

// Extended values nearest the exact reciprocals; division is correctly rounded.
constexpr long double R30 = 1.0L / 30.0L;
constexpr long double R304 = 1.0L / 30.4375L;

// The double nearest 0.1, widened: the latitude step is taken as this value, not as 1/10.
constexpr long double kTenth = 0.1;

// Bounds that keep every index inside its table (node index + 1 must exist, except for the UT
// node 12 reached with fraction exactly 0). A longitude at or above 540 wraps once to 180 or more
// (index 12); at or below -210 it gives index -1. A UT at -25 or below wraps to -1 or below
// (index -1); above 25 it gives index 12 with a following node that does not exist.
constexpr float kLongitudeAbove = -210.0f;
constexpr float kLongitudeBelow = 540.0f;
constexpr float kUtAbove = -25.0f;
constexpr float kUtAtMost = 25.0f;

[[noreturn]] void RejectInput(const std::string& name, const std::string& value,
                              const std::string& range) {
    throw Exception(name + " " + value + " is outside the range the model covers (" + range + ")");
}

void CheckInputs(const ModelInputs& in) {
    if (!(in.longitude > kLongitudeAbove && in.longitude < kLongitudeBelow)) {
        RejectInput("Longitude", ShortestFloatText(in.longitude),
                    "greater than -210 and less than 540 degrees");
    }
    if (!(in.ut > kUtAbove && in.ut <= kUtAtMost)) {
        RejectInput("Universal time", ShortestFloatText(in.ut),
                    "greater than -25 and at most 25 hours");
    }
    const bool beforeMidMonth = in.day <= 14;
    if (!((in.month >= 1 && in.month <= 12) || (in.month == 13 && beforeMidMonth))) {
        RejectInput("Month", std::to_string(in.month),
                    "1 to 12, and 13 only with a day of 14 or less");
    }
    if (!std::isfinite(in.latitude))
        throw Exception("Latitude " + ShortestFloatText(in.latitude) + " is not a number");
    if (!std::isfinite(in.f107))
        throw Exception("F10.7 " + ShortestFloatText(in.f107) + " is not a number");
}

// Truncation toward zero to a 32-bit integer; callers have bounded the value first.
int32_t Trunc(long double value) {
    return static_cast<int32_t>(value);
}

GridPosition LocateLongitude(float longitude) {
    long double lon = longitude;
    if (lon >= 180.0L) lon = StoreSingle(lon - 360.0L);  // a single wrap only
    const long double x = lon + 180.0L;
    GridPosition position;
    position.index = Trunc(x) / 30;
    position.fraction = StoreSingle(x * R30 - position.index);
    return position;
}

GridPosition LocateUt(float hours) {
    long double ut = hours;
    if (!(ut >= 1.0L)) ut = StoreSingle(ut + 24.0L);  // a single wrap only
    GridPosition position;
    position.index = Trunc(ut - 1.0L) / 2;
    position.fraction = StoreSingle((ut * 0.5L - position.index) - 0.5L);
    return position;
}

GridPosition LocateLatitude(float latitude) {
    long double lat = latitude;
    if (lat > 70.0L) lat = 70.0L;
    if (!(lat >= -70.0L)) lat = -70.0L;
    GridPosition position;
    position.index = Trunc(70.0L - lat) / 10;
    position.fraction = StoreSingle((7.0L - lat * kTenth) - position.index);
    return position;
}

// The month is taken as 30.4375 days throughout. Before 15 January the 16 days from 15 December
// are counted exactly; every other date counts from the 15th of its month or of the month before.
GridPosition LocateSeason(int32_t month, int32_t day) {
    GridPosition position;
    if (month == 1 && day <= 14) {
        position.index = 11;
        position.fraction = StoreSingle(static_cast<long double>(day + 16) * R304);
        return position;
    }
    position.index = day >= 15 ? month - 1 : month - 2;
    long double t = StoreSingle((day - 15.0L) + position.index * 30.4375L);
    if (!(t >= 0.0L)) t = StoreSingle(t + 365.25L);
    t = StoreSingle(R304 * t);
    const float w = StoreSingle(static_cast<long double>(Trunc(t) + 1));
    position.fraction = StoreSingle((t - w) + 1.0L);
    return position;
}

}  // namespace

LocatedInputs LocateInputs(const ModelInputs& inputs) {
    CheckInputs(inputs);
    LocatedInputs located;
    located.longitudePosition = LocateLongitude(inputs.longitude);
    located.utPosition = LocateUt(inputs.ut);
    located.seasonPosition = LocateSeason(inputs.month, inputs.day);
    located.latitudePosition = LocateLatitude(inputs.latitude);
    located.f107 = inputs.f107;
    return located;
}

}  // namespace orvane
