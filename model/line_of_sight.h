// Geometry of a receiver's line of sight through a thin ionospheric shell: where the line pierces
// the shell and how much longer its path through the ionosphere is than the vertical one, and the
// direction to a satellite given as an Earth-fixed position.
//
// The shell is a sphere of radius R + H about the centre of a spherical Earth of radius R; the
// receiver lies at radius R + h, its latitude taken as a latitude on that sphere. With the zenith
// angle z = 90 deg - elevation:
//   slm  (single layer):          sin z' = (R + h) / (R + H) * sin z,          M = 1 / cos z'
//   mslm (modified single layer): sin z' = (R + h) / (R + H) * sin(0.9782 z),  M = 1 / cos z'
// The modified mapping changes only the factor M. Its 0.9782 z is no real direction, so the
// pierce point of both mappings is where the real line of sight crosses the shell: at the central
// angle psi = z - z_g from the receiver along the azimuth, sin z_g = (R + h) / (R + H) * sin z.
// This is how GNSS software that reads maps made with the modified mapping places their pierce
// points: the true ray crosses the 506.7 km shell, and only the factor is scaled to approximate
// an extended slab.
#pragma once

#include <array>

namespace orvane {

inline constexpr double kShellEarthRadiusKm = 6371.0;               // the IONEX base radius
inline constexpr double kSingleLayerShellHeightKm = 450.0;          // slm default
inline constexpr double kModifiedSingleLayerShellHeightKm = 506.7;  // mslm (CODE's maps)
inline constexpr double kModifiedSingleLayerAlpha = 0.9782;

// The lowest receiver height, in metres, that either function accepts is above this value:
// the smallest meridian radius of curvature of WGS-84 (b^2 / a), below which the local
// east-north-up frame of a geodetic position turns over. Any height on or above the real Earth
// is far above it.
inline constexpr double kLowestReceiverHeightM = -6335439.0;

enum class MappingFunction { kSingleLayer, kModifiedSingleLayer };

struct ShellModel {
    MappingFunction mapping = MappingFunction::kSingleLayer;
    double shellHeightKm = kSingleLayerShellHeightKm;
};

// The default shell of each mapping (450 km for slm, 506.7 km for mslm).
ShellModel DefaultShell(MappingFunction mapping);

struct LineOfSight {
    double latitudeDeg = 0, longitudeDeg = 0, heightM = 0;  // receiver (spherical shell model:
                                                            // latitude taken as on the sphere)
    double azimuthDeg = 0, elevationDeg = 0;                // azimuth clockwise from north
};

struct PiercePoint {
    double latitudeDeg = 0, longitudeDeg = 0;  // longitude in [-180, 180)
    double mappingFactor = 1;                  // slant / vertical TEC, M = 1 / cos z'
};

// The pierce point of the line of sight on the shell and the mapping factor M. At elevation 90
// the pierce point is the receiver and M = 1. A receiver at a pole takes its longitude as the
// meridian that the azimuth is measured from (the limit of a receiver approaching the pole along
// that meridian); a pierce point at a pole keeps a well-defined longitude. Any finite azimuth and
// longitude are accepted.
// Raises orvane::Exception with a clear message for an elevation below 0 or above 90 degrees (or
// not finite), a receiver at or above the shell, a shell height that is not positive, a latitude
// outside [-90, 90], a receiver height at or below kLowestReceiverHeightM, non-finite inputs,
// and a line of sight whose factor M is infinite (horizontal, to a shell so close above the
// receiver that it only touches it).
PiercePoint PierceShell(const LineOfSight& sight, const ShellModel& shell);

// A satellite closer to the receiver than this, in metres, counts as at the receiver's position:
// its direction would rest on rounding of the coordinates.
inline constexpr double kSameSatellitePositionM = 1.0;

// A geodetic position on WGS-84: latitude and longitude in degrees, ellipsoidal height in metres.
struct GeodeticPosition {
    double latitudeDeg = 0, longitudeDeg = 0, heightM = 0;
};

// The ECEF position (metres) of a geodetic position.
std::array<double, 3> EcefOfGeodetic(const GeodeticPosition& position);

// The geodetic position of an ECEF position (metres), longitude in (-180, 180]. Exact to well
// below a millimetre for positions from a few hundred kilometres below the surface out to the
// satellites; raises Exception for non-finite coordinates and for a point within 1000 km of the
// Earth's centre, where a geodetic latitude is no longer meant.
GeodeticPosition GeodeticOfEcef(const std::array<double, 3>& ecefM);

struct SatelliteDirection {
    double azimuthDeg = 0, elevationDeg = 0;  // azimuth in [0, 360), elevation in [-90, 90]
};

// Azimuth and elevation of a satellite at ECEF position (metres, WGS-84) from a receiver at
// geodetic latitude/longitude (degrees) and ellipsoidal height (metres). The elevation is negative
// for a satellite below the horizon. Raises Exception for a satellite at the receiver's position
// (closer than kSameSatellitePositionM), a latitude outside [-90, 90], a height at or below
// kLowestReceiverHeightM or non-finite inputs.
SatelliteDirection DirectionToSatellite(double latitudeDeg, double longitudeDeg, double heightM,
                                        const std::array<double, 3>& satelliteEcefM);

}  // namespace orvane
