// Satellites and receivers given as Earth-fixed (ECEF, WGS-84) positions: three coordinates in
// metres, or in kilometres with --position-unit km as SP3 files give them. A position is checked
// to lie where a satellite or a receiver can be, so that coordinates in the other unit are named
// as such instead of giving a direction that looks plausible.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "cli/cli11_forward.h"

namespace orvane::cli {

enum class PositionUnit { kMetre, kKilometre };

// --position-unit m|km, for every ECEF input of the command.
void AddPositionUnitOption(CLI::App& command, std::optional<std::string>& unit);
PositionUnit ReadPositionUnit(const std::optional<std::string>& unit);

// Positions closer to the Earth's centre than this are inside the Earth: 100 km below the
// polar radius, deeper than any receiver, and far above where kilometres read as metres land
// (at most some 42 km from the centre for a geostationary satellite).
inline constexpr double kInsideEarthRadiusM = 6356752.0 - 100e3;
// Positions farther than this are no satellite of a line of sight: five times the Moon's
// distance, beyond the Sun-Earth Lagrange points; metres read as kilometres land beyond it for
// every orbit above 2000 km from the centre.
inline constexpr double kFarthestPositionM = 2e9;

// The position in metres of coordinates given in `unit`, checked against the two radii above;
// `what` names it in the message ("the satellite", "the receiver"). Raises Exception.
std::array<double, 3> EcefPositionM(const std::array<double, 3>& given, PositionUnit unit,
                                    std::string_view what);

// A coordinate field of a CSV row, in double precision (a satellite's coordinates are tens of
// millions of metres); errors start with `name`.
double ReadCoordinateField(std::string_view name, std::string_view text);

// An option X,Y,Z in `unit`, checked as EcefPositionM checks it. UsageError naming the option.
std::array<double, 3> EcefOption(std::string_view option, const std::string& text,
                                 PositionUnit unit, std::string_view what);

// A receiver as the model takes it: geodetic latitude, longitude and ellipsoidal height, each
// rounded to a 32-bit float as the fields of a receiver given by latitude and longitude are.
struct ReceiverPlace {
    float latitudeDeg = 0, longitudeDeg = 0, heightM = 0;
};
ReceiverPlace ReceiverOfEcef(const std::array<double, 3>& ecefM);

}  // namespace orvane::cli
