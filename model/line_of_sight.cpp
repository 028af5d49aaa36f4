// Pierce point and mapping factor on a thin spherical shell, and the azimuth and elevation of a
// satellite from a geodetic receiver position.
#include "model/line_of_sight.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/exceptions.h"
#include "platform/number_format.h"

namespace orvane {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr double kMetresPerKm = 1000.0;

// WGS-84 ellipsoid.
constexpr double kWgs84SemiMajorM = 6378137.0;
constexpr double kWgs84Flattening = 1.0 / 298.257223563;
constexpr double kWgs84EccentricitySquared = kWgs84Flattening * (2.0 - kWgs84Flattening);

// Positions closer to the centre than this have no meaningful geodetic latitude (and the
// iteration below would converge slowly).
constexpr double kLowestGeodeticRadiusM = 1.0e6;
constexpr int kGeodeticLatitudeSteps = 20;

double Radians(double degrees) {
    return degrees * kRadiansPerDegree;
}

double Degrees(double radians) {
    return radians / kRadiansPerDegree;
}

// Seventeen digits: the value as given, told apart from every other double.
std::string NumberText(double value) {
    return GeneralText(value, 17);
}

void RequireFinite(const char* name, double value) {
    if (!std::isfinite(value)) throw Exception(std::string(name) + " is not a finite number");
}

void RequireLatitude(double latitudeDeg) {
    RequireFinite("The receiver latitude", latitudeDeg);
    if (latitudeDeg < -90.0 || latitudeDeg > 90.0) {
        throw Exception("The receiver latitude " + NumberText(latitudeDeg) +
                        " is outside -90 to 90 degrees");
    }
}

void RequireReceiverHeight(double heightM) {
    RequireFinite("The receiver height", heightM);
    if (heightM <= kLowestReceiverHeightM) {
        throw Exception("The receiver height " + NumberText(heightM) +
                        " m is not above the lowest height accepted (" +
                        NumberText(kLowestReceiverHeightM) + " m)");
    }
}

void CheckSight(const LineOfSight& sight, const ShellModel& shell) {
    RequireLatitude(sight.latitudeDeg);
    RequireFinite("The receiver longitude", sight.longitudeDeg);
    RequireReceiverHeight(sight.heightM);
    RequireFinite("The azimuth", sight.azimuthDeg);
    RequireFinite("The elevation", sight.elevationDeg);
    if (sight.elevationDeg < 0.0 || sight.elevationDeg > 90.0) {
        throw Exception("The elevation " + NumberText(sight.elevationDeg) +
                        " is outside 0 to 90 degrees");
    }
    RequireFinite("The shell height", shell.shellHeightKm);
    if (!(shell.shellHeightKm > 0.0)) {
        throw Exception("The shell height " + NumberText(shell.shellHeightKm) +
                        " km is not positive");
    }
    if (sight.heightM / kMetresPerKm >= shell.shellHeightKm) {
        throw Exception("The receiver height " + NumberText(sight.heightM) +
                        " m is at or above the shell height " + NumberText(shell.shellHeightKm) +
                        " km");
    }
}

// sin z' of the mapping, for a zenith angle (radians) and the ratio of the receiver's radius to
// the shell's.
double SineOfMappedZenith(MappingFunction mapping, double zenith, double radiusRatio) {
    switch (mapping) {
        case MappingFunction::kSingleLayer:
            return radiusRatio * std::sin(zenith);
        case MappingFunction::kModifiedSingleLayer:
            return radiusRatio * std::sin(kModifiedSingleLayerAlpha * zenith);
    }
    throw Exception("Unknown mapping function");
}

// 1 / cos z' from sin z', with 1 - s^2 factored so that low elevations keep their digits.
double MappingFactor(double sineOfZenith) {
    return 1.0 / std::sqrt((1.0 - sineOfZenith) * (1.0 + sineOfZenith));
}

// Longitude in [-180, 180). Every step is exact (fmod, and a shift by 360 of a value between 180
// and 360 in size), so a longitude already in range comes back unchanged.
double NormalisedLongitude(double degrees) {
    const double lon = std::fmod(degrees, 360.0);
    if (lon >= 180.0) return lon - 360.0;
    if (lon < -180.0) return lon + 360.0;
    return lon;
}

// The point at central angle psi (radians) from (latitude, longitude) along the azimuth, on the
// sphere. The destination is taken as a unit vector in the frame of the starting meridian
// (x toward the equator on that meridian, y east, z north) and turned into latitude and
// longitude with atan2: accurate near the poles, where asin loses digits, and defined at them.
void MoveAlongGreatCircle(double latitude, double longitude, double azimuth, double psi,
                          PiercePoint& point) {
    const double sinLat = std::sin(latitude), cosLat = std::cos(latitude);
    const double sinPsi = std::sin(psi), cosPsi = std::cos(psi);
    const double sinAz = std::sin(azimuth), cosAz = std::cos(azimuth);
    const double x = cosLat * cosPsi - sinLat * sinPsi * cosAz;
    const double y = sinAz * sinPsi;
    const double z = sinLat * cosPsi + cosLat * sinPsi * cosAz;
    point.latitudeDeg = Degrees(std::atan2(z, std::hypot(x, y)));
    point.longitudeDeg = NormalisedLongitude(Degrees(longitude + std::atan2(y, x)));
}

}  // namespace

ShellModel DefaultShell(MappingFunction mapping) {
    switch (mapping) {
        case MappingFunction::kSingleLayer:
            return {mapping, kSingleLayerShellHeightKm};
        case MappingFunction::kModifiedSingleLayer:
            return {mapping, kModifiedSingleLayerShellHeightKm};
    }
    throw Exception("Unknown mapping function");
}

PiercePoint PierceShell(const LineOfSight& sight, const ShellModel& shell) {
    CheckSight(sight, shell);
    const double radiusRatio = (kShellEarthRadiusKm + sight.heightM / kMetresPerKm) /
                               (kShellEarthRadiusKm + shell.shellHeightKm);
    const double zenith = Radians(90.0 - sight.elevationDeg);
    PiercePoint point;
    point.mappingFactor = MappingFactor(SineOfMappedZenith(shell.mapping, zenith, radiusRatio));
    if (!std::isfinite(point.mappingFactor)) {
        // A shell so close above the receiver that the ratio of the radii rounds to 1: a
        // horizontal line of sight only touches it.
        throw Exception("The line of sight at elevation " + NumberText(sight.elevationDeg) +
                        " degrees from a receiver at " + NumberText(sight.heightM) +
                        " m grazes the shell at " + NumberText(shell.shellHeightKm) +
                        " km: its slant factor 1 / cos z' is infinite (raise the elevation or "
                        "the shell height)");
    }
    const double psi =
        zenith - std::asin(SineOfMappedZenith(MappingFunction::kSingleLayer, zenith, radiusRatio));
    if (psi == 0.0) {
        point.latitudeDeg = sight.latitudeDeg;
        point.longitudeDeg = NormalisedLongitude(sight.longitudeDeg);
        return point;
    }
    MoveAlongGreatCircle(Radians(sight.latitudeDeg), Radians(sight.longitudeDeg),
                         Radians(sight.azimuthDeg), psi, point);
    return point;
}

std::array<double, 3> EcefOfGeodetic(const GeodeticPosition& position) {
    const double lat = Radians(position.latitudeDeg), lon = Radians(position.longitudeDeg);
    const double sinLat = std::sin(lat), cosLat = std::cos(lat);
    const double primeVertical =
        kWgs84SemiMajorM / std::sqrt(1.0 - kWgs84EccentricitySquared * sinLat * sinLat);
    return {
        (primeVertical + position.heightM) * cosLat * std::cos(lon),
        (primeVertical + position.heightM) * cosLat * std::sin(lon),
        (primeVertical * (1.0 - kWgs84EccentricitySquared) + position.heightM) * sinLat,
    };
}

GeodeticPosition GeodeticOfEcef(const std::array<double, 3>& ecefM) {
    for (const double coordinate : ecefM) RequireFinite("An ECEF coordinate", coordinate);
    const double equatorial = std::hypot(ecefM[0], ecefM[1]);
    const double z = ecefM[2];
    if (std::hypot(equatorial, z) < kLowestGeodeticRadiusM) {
        throw Exception("The ECEF position " + NumberText(ecefM[0]) + "," + NumberText(ecefM[1]) +
                        "," + NumberText(z) + " m is within " +
                        NumberText(kLowestGeodeticRadiusM / kMetresPerKm) +
                        " km of the Earth's centre");
    }
    // The latitude is the fixed point of tan(lat) = (z + e^2 N(lat) sin(lat)) / p; each step
    // shrinks the error by a factor of about e^2 (1 / 150) near the surface, so a handful of
    // steps reach the last digit.
    double latitude = std::atan2(z, equatorial * (1.0 - kWgs84EccentricitySquared));
    double primeVertical = kWgs84SemiMajorM;
    for (int step = 0; step < kGeodeticLatitudeSteps; ++step) {
        const double sinLat = std::sin(latitude);
        primeVertical =
            kWgs84SemiMajorM / std::sqrt(1.0 - kWgs84EccentricitySquared * sinLat * sinLat);
        const double next =
            std::atan2(z + kWgs84EccentricitySquared * primeVertical * sinLat, equatorial);
        if (next == latitude) break;
        latitude = next;
    }
    const double sinLat = std::sin(latitude), cosLat = std::cos(latitude);
    primeVertical = kWgs84SemiMajorM / std::sqrt(1.0 - kWgs84EccentricitySquared * sinLat * sinLat);
    // The height along the normal, from whichever of p and z loses fewer digits.
    const double height = std::abs(cosLat) > std::abs(sinLat)
                              ? equatorial / cosLat - primeVertical
                              : z / sinLat - primeVertical * (1.0 - kWgs84EccentricitySquared);
    return {Degrees(latitude), Degrees(std::atan2(ecefM[1], ecefM[0])), height};
}

SatelliteDirection DirectionToSatellite(double latitudeDeg, double longitudeDeg, double heightM,
                                        const std::array<double, 3>& satelliteEcefM) {
    RequireLatitude(latitudeDeg);
    RequireFinite("The receiver longitude", longitudeDeg);
    RequireReceiverHeight(heightM);
    for (const double coordinate : satelliteEcefM)
        RequireFinite("A satellite ECEF coordinate", coordinate);

    const double lat = Radians(latitudeDeg), lon = Radians(longitudeDeg);
    const double sinLat = std::sin(lat), cosLat = std::cos(lat);
    const double sinLon = std::sin(lon), cosLon = std::cos(lon);
    const std::array<double, 3> receiver = EcefOfGeodetic({latitudeDeg, longitudeDeg, heightM});

    // The difference is scaled by its largest component: the angles need only its direction, and
    // the east-north-up sums cannot overflow for a satellite as far away as a double allows.
    std::array<double, 3> d;
    for (int i = 0; i < 3; ++i) d[i] = satelliteEcefM[i] - receiver[i];
    const double largest = std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])});
    if (!std::isfinite(largest))
        throw Exception("The satellite is too far from the receiver to compute its direction");
    if (std::hypot(d[0], d[1], d[2]) < kSameSatellitePositionM)
        throw Exception("The satellite is at the receiver's position");
    for (double& component : d) component /= largest;

    const double east = -sinLon * d[0] + cosLon * d[1];
    const double north = -sinLat * cosLon * d[0] - sinLat * sinLon * d[1] + cosLat * d[2];
    const double up = cosLat * cosLon * d[0] + cosLat * sinLon * d[1] + sinLat * d[2];

    SatelliteDirection direction;
    double azimuth = Degrees(std::atan2(east, north));
    if (azimuth < 0.0) azimuth += 360.0;
    direction.azimuthDeg = azimuth >= 360.0 ? 0.0 : azimuth;
    direction.elevationDeg = Degrees(std::atan2(up, std::hypot(east, north)));
    return direction;
}

}  // namespace orvane
