// The line-of-sight geometry against RTKLIB, an independent GNSS library: pierce points and
// mapping factors against ionppp() and ionmapf(), satellite directions against satazel(), ECEF
// and geodetic positions against pos2ecef() and ecef2pos(), and the whole chain from an ECEF
// receiver and satellite to the pierce point.
//
// RTKLIB's ionppp() puts the receiver on the sphere of radius `re` and takes the ratio
// re / (re + hion); a receiver at height h below a shell at H is the same geometry as
// re = R + h, hion = H - h. Its pierce point is that of the true ray for both mappings; the
// modified mapping's factor 1 / sqrt(1 - (R+h)^2/(R+H)^2 sin^2(0.9782 z)) is its slant factor
// for the elevation 90 deg - 0.9782 z.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "model/line_of_sight.h"
#include "platform/exceptions.h"
#include "support/rtklib_reference.h"

namespace orvane {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// Tolerances. Pierce points: the great-circle distance between the two, in degrees (1e-11 deg
// is 1 micrometre on the shell). RTKLIB takes the pierce latitude and longitude with asin, which
// keeps only part of the digits where its argument nears 1: near the poles the bound is 1e-9 deg.
// Mapping factors: relative. Directions: the angle between the two on the sky, in degrees;
// RTKLIB takes the elevation with asin, which keeps half the digits straight up or down.
constexpr double kPierceToleranceDeg = 1e-11;
constexpr double kPierceNearPoleToleranceDeg = 1e-9;
constexpr double kMappingRelativeTolerance = 1e-14;
constexpr double kDirectionToleranceDeg = 1e-10;
constexpr double kDirectionNearZenithToleranceDeg = 2e-6;

// RTKLIB's constants in ionmapf().
constexpr double kRtklibEarthRadiusKm = 6378.137;
constexpr double kRtklibShellHeightKm = 350.0;

std::array<double, 3> UnitVector(double latitudeDeg, double longitudeDeg) {
    const double lat = latitudeDeg * kDeg, lon = longitudeDeg * kDeg;
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

// Central angle between two points on the sphere, in degrees.
double SeparationDeg(double lat1, double lon1, double lat2, double lon2) {
    const auto a = UnitVector(lat1, lon1), b = UnitVector(lat2, lon2);
    const std::array<double, 3> cross = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                         a[0] * b[1] - a[1] * b[0]};
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return std::atan2(std::hypot(cross[0], cross[1], cross[2]), dot) / kDeg;
}

struct Receiver {
    double latitudeDeg, longitudeDeg, heightM;
};

const double kElevations[] = {0, 5, 10, 20, 45, 89.9, 90};
const double kAzimuths[] = {0, 90, 180, 270, 359};
const double kLatitudes[] = {0, 45, -30, 60, -60, 89, -89, 90, -90};
const double kLongitudes[] = {0, 100, 179.9, -179.9, -180};
const double kHeightsM[] = {0, 3000, 400000};

std::vector<Receiver> Receivers() {
    std::vector<Receiver> receivers;
    for (double lat : kLatitudes)
        for (double lon : kLongitudes)
            for (double h : kHeightsM) receivers.push_back({lat, lon, h});
    return receivers;
}

const ShellModel kShells[] = {
    {MappingFunction::kSingleLayer, kSingleLayerShellHeightKm},
    {MappingFunction::kSingleLayer, 350.0},
    {MappingFunction::kModifiedSingleLayer, kModifiedSingleLayerShellHeightKm},
};

// RTKLIB's slant factor, with the receiver height and the mapping carried as described at the top.
double RtklibFactor(const double* pos, double azimuthDeg, double elevationDeg, double heightKm,
                    const ShellModel& shell) {
    double elevation = elevationDeg * kDeg;
    if (shell.mapping == MappingFunction::kModifiedSingleLayer)
        elevation = std::numbers::pi / 2 - kModifiedSingleLayerAlpha * (90.0 - elevationDeg) * kDeg;
    const double azel[2] = {azimuthDeg * kDeg, elevation};
    double unused[3];
    return ionppp(pos, azel, kShellEarthRadiusKm + heightKm, shell.shellHeightKm - heightKm,
                  unused);
}

TEST(LineOfSightRtklib, PiercePointAndMappingFactorMatchIonppp) {
    double worstSeparation = 0, worstSeparationNearPole = 0, worstPole = 0, worstMapping = 0;
    int compared = 0;
    for (const ShellModel& shell : kShells) {
        for (const Receiver& rx : Receivers()) {
            const double h = rx.heightM / 1000.0;
            if (h >= shell.shellHeightKm) continue;
            const double pos[3] = {rx.latitudeDeg * kDeg, rx.longitudeDeg * kDeg, 0.0};
            for (double el : kElevations) {
                for (double az : kAzimuths) {
                    const PiercePoint ours =
                        PierceShell({rx.latitudeDeg, rx.longitudeDeg, rx.heightM, az, el}, shell);
                    const double azel[2] = {az * kDeg, el * kDeg};
                    double posp[3] = {0, 0, 0};
                    ionppp(pos, azel, kShellEarthRadiusKm + h, shell.shellHeightKm - h, posp);
                    const double factor = RtklibFactor(pos, az, el, h, shell);
                    const double theirLat = posp[0] / kDeg, theirLon = posp[1] / kDeg;
                    const auto where = ::testing::Message()
                                       << "receiver " << rx.latitudeDeg << "," << rx.longitudeDeg
                                       << " h " << rx.heightM << " az " << az << " el " << el
                                       << " shell " << shell.shellHeightKm << " ours "
                                       << ours.latitudeDeg << "," << ours.longitudeDeg << " rtklib "
                                       << theirLat << "," << theirLon;
                    EXPECT_GE(ours.longitudeDeg, -180.0) << where;
                    EXPECT_LT(ours.longitudeDeg, 180.0) << where;
                    const double relative = std::abs(ours.mappingFactor - factor) / factor;
                    EXPECT_LE(relative, kMappingRelativeTolerance) << where;
                    worstMapping = std::max(worstMapping, relative);
                    ++compared;

                    if (std::abs(rx.latitudeDeg) == 90.0) {
                        // RTKLIB's longitude is asin(1) here, often NaN. Its branch for the polar
                        // cap gives lon + 180 - az at the north pole and lon + az at the south
                        // pole, the limit that ours takes too: the point is compared with
                        // RTKLIB's latitude and that longitude.
                        const double expectedLon = rx.latitudeDeg > 0 ? rx.longitudeDeg + 180.0 - az
                                                                      : rx.longitudeDeg + az;
                        const double separation = SeparationDeg(ours.latitudeDeg, ours.longitudeDeg,
                                                                theirLat, expectedLon);
                        EXPECT_LE(separation, kPierceNearPoleToleranceDeg) << where;
                        worstPole = std::max(worstPole, separation);
                        continue;
                    }
                    const double separation =
                        SeparationDeg(ours.latitudeDeg, ours.longitudeDeg, theirLat, theirLon);
                    const bool nearPole = std::abs(theirLat) > 80.0;
                    EXPECT_LE(separation,
                              nearPole ? kPierceNearPoleToleranceDeg : kPierceToleranceDeg)
                        << where;
                    double& worst = nearPole ? worstSeparationNearPole : worstSeparation;
                    worst = std::max(worst, separation);
                }
            }
        }
    }
    std::printf(
        "%d geometries: pierce point within %.3g deg (%.3g deg with the pierce point above "
        "80 deg latitude; receiver at a pole: within %.3g deg), mapping factor within "
        "%.3g relative\n",
        compared, worstSeparation, worstSeparationNearPole, worstPole, worstMapping);
}

// ionmapf() has its own Earth radius and shell; the single-layer factor depends only on the
// ratio of the radii, so a shell height with the same ratio at R = 6371 km gives the same value.
TEST(LineOfSightRtklib, SingleLayerFactorMatchesIonmapf) {
    double worst = 0;
    for (double heightM : {0.0, 3000.0, 300000.0}) {
        const double h = heightM / 1000.0;
        const double ratio =
            (kRtklibEarthRadiusKm + h) / (kRtklibEarthRadiusKm + kRtklibShellHeightKm);
        const ShellModel shell{MappingFunction::kSingleLayer,
                               (kShellEarthRadiusKm + h) / ratio - kShellEarthRadiusKm};
        for (double el : kElevations) {
            const double pos[3] = {45 * kDeg, 10 * kDeg, heightM};
            const double azel[2] = {30 * kDeg, el * kDeg};
            const double theirs = ionmapf(pos, azel);
            const double ours = PierceShell({45, 10, heightM, 30, el}, shell).mappingFactor;
            const double relative = std::abs(ours - theirs) / theirs;
            EXPECT_LE(relative, kMappingRelativeTolerance) << "h " << heightM << " el " << el;
            worst = std::max(worst, relative);
        }
    }
    std::printf("mapping factor within %.3g relative of ionmapf\n", worst);
}

void ExpectSameDirection(double latDeg, double lonDeg, double heightM,
                         const std::array<double, 3>& satellite, double& worstElsewhere,
                         double& worstNearZenith) {
    const double pos[3] = {latDeg * kDeg, lonDeg * kDeg, heightM};
    double receiver[3];
    pos2ecef(pos, receiver);
    double e[3];
    for (int i = 0; i < 3; ++i) e[i] = satellite[i] - receiver[i];
    const double norm = std::hypot(e[0], e[1], e[2]);
    for (double& c : e) c /= norm;
    double azel[2];
    satazel(pos, e, azel);
    const SatelliteDirection ours = DirectionToSatellite(latDeg, lonDeg, heightM, satellite);
    const auto where = ::testing::Message() << "receiver " << latDeg << "," << lonDeg << " h "
                                            << heightM << " satellite " << satellite[0] << ","
                                            << satellite[1] << "," << satellite[2];
    EXPECT_GE(ours.azimuthDeg, 0.0) << where;
    EXPECT_LT(ours.azimuthDeg, 360.0) << where;
    // Compared as an angle on the sky, where the azimuth straight overhead does not count.
    // RTKLIB's asin returns NaN where the up component of the unit vector rounds past 1: then the
    // satellite is straight up or down, on the side its east-north-up vector gives.
    double theirElevation = azel[1] / kDeg;
    if (std::isnan(theirElevation)) {
        double enu[3];
        ecef2enu(pos, e, enu);
        theirElevation = std::copysign(90.0, enu[2]);
    }
    const double separation =
        SeparationDeg(ours.elevationDeg, ours.azimuthDeg, theirElevation, azel[0] / kDeg);
    const bool nearZenith = std::abs(theirElevation) > 89.99;
    EXPECT_LE(separation, nearZenith ? kDirectionNearZenithToleranceDeg : kDirectionToleranceDeg)
        << where << " ours " << ours.azimuthDeg << "," << ours.elevationDeg << " rtklib "
        << azel[0] / kDeg << "," << theirElevation;
    double& worst = nearZenith ? worstNearZenith : worstElsewhere;
    worst = std::max(worst, separation);
}

TEST(LineOfSightRtklib, DirectionMatchesSatazel) {
    double worst = 0, worstNearZenith = 0;
    // Satellites placed by RTKLIB at a range of GPS orbits along known directions, from every
    // receiver of the table.
    for (const Receiver& rx : Receivers()) {
        for (double el : {-10.0, 0.0, 5.0, 20.0, 45.0, 89.9, 90.0}) {
            for (double az : kAzimuths) {
                const double pos[3] = {rx.latitudeDeg * kDeg, rx.longitudeDeg * kDeg, rx.heightM};
                const double range = 2.2e7;
                const double enu[3] = {range * std::cos(el * kDeg) * std::sin(az * kDeg),
                                       range * std::cos(el * kDeg) * std::cos(az * kDeg),
                                       range * std::sin(el * kDeg)};
                double offset[3], receiver[3];
                enu2ecef(pos, enu, offset);
                pos2ecef(pos, receiver);
                const std::array<double, 3> satellite = {
                    receiver[0] + offset[0], receiver[1] + offset[1], receiver[2] + offset[2]};
                ExpectSameDirection(rx.latitudeDeg, rx.longitudeDeg, rx.heightM, satellite, worst,
                                    worstNearZenith);
            }
        }
    }
    // Fixed ECEF positions, near and far: a GPS satellite, a geostationary one, a low orbiter and
    // a point 10 m away.
    const std::array<double, 3> satellites[] = {
        {15600e3, 7540e3, 20140e3},
        {-26560e3, 0, 0},
        {42164e3 * std::cos(75 * kDeg), 42164e3 * std::sin(75 * kDeg), 0},
        {0, 0, 6.8e6},
        {6378137.0 + 10.0, 0, 0},
    };
    for (const auto& satellite : satellites)
        for (const Receiver& rx : Receivers())
            ExpectSameDirection(rx.latitudeDeg, rx.longitudeDeg, rx.heightM, satellite, worst,
                                worstNearZenith);
    std::printf(
        "direction within %.3g deg of satazel (%.3g deg within 0.01 deg of the zenith or "
        "nadir)\n",
        worst, worstNearZenith);
}

// A satellite at the far end of the double range: the direction is that of the position vector,
// not an overflow.
TEST(LineOfSightRtklib, DirectionToAFarPointDoesNotOverflow) {
    double worst = 0;
    const std::array<double, 3> far = {1.5e308, 1.5e308, 1.5e308};
    const double unit = 1.0 / std::sqrt(3.0);
    const double e[3] = {unit, unit, unit};
    for (const Receiver& rx : Receivers()) {
        const double pos[3] = {rx.latitudeDeg * kDeg, rx.longitudeDeg * kDeg, rx.heightM};
        double azel[2];
        satazel(pos, e, azel);
        const SatelliteDirection ours =
            DirectionToSatellite(rx.latitudeDeg, rx.longitudeDeg, rx.heightM, far);
        const double separation =
            SeparationDeg(ours.elevationDeg, ours.azimuthDeg, azel[1] / kDeg, azel[0] / kDeg);
        EXPECT_LE(separation, kDirectionToleranceDeg)
            << "receiver " << rx.latitudeDeg << "," << rx.longitudeDeg << " h " << rx.heightM;
        worst = std::max(worst, separation);
    }
    std::printf("far point: direction within %.3g deg\n", worst);
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// Geodetic positions from a mine's depth to GNSS orbits, at the latitudes of the tables above.
std::vector<GeodeticPosition> GeodeticPositions() {
    std::vector<GeodeticPosition> positions;
    for (double lat : kLatitudes)
        for (double lon : {0.0, 100.0, 179.9, -179.9, -45.0})
            for (double h : {-4000.0, 0.0, 144.0, 8848.0, 400000.0, 20200000.0, 35786000.0})
                positions.push_back({lat, lon, h});
    return positions;
}

// ECEF to geodetic and back against RTKLIB's pos2ecef() and ecef2pos(). RTKLIB iterates its
// latitude to 1e-4 m in z, so the comparison goes through its forward transform, which is exact:
// our GeodeticOfEcef must return the position that pos2ecef() was given.
TEST(LineOfSightRtklib, EcefAndGeodeticMatchPos2ecefAndEcef2pos) {
    double worstEcef = 0, worstAngle = 0, worstHeight = 0, worstRtklibHeight = 0;
    for (const GeodeticPosition& given : GeodeticPositions()) {
        const double pos[3] = {given.latitudeDeg * kDeg, given.longitudeDeg * kDeg, given.heightM};
        double theirs[3];
        pos2ecef(pos, theirs);
        const std::array<double, 3> ours = EcefOfGeodetic(given);
        const auto where = ::testing::Message() << given.latitudeDeg << "," << given.longitudeDeg
                                                << " h " << given.heightM;
        const double ecefError =
            std::hypot(ours[0] - theirs[0], ours[1] - theirs[1], ours[2] - theirs[2]);
        EXPECT_LE(ecefError, 1e-6) << where;
        worstEcef = std::max(worstEcef, ecefError);

        const GeodeticPosition back = GeodeticOfEcef({theirs[0], theirs[1], theirs[2]});
        // The longitude is undefined at a pole; the separation on the sphere does not count it.
        const double angle = SeparationDeg(back.latitudeDeg, back.longitudeDeg, given.latitudeDeg,
                                           given.longitudeDeg);
        EXPECT_LE(angle, 1e-11) << where;
        EXPECT_NEAR(back.heightM, given.heightM, 1e-6) << where;
        worstAngle = std::max(worstAngle, angle);
        worstHeight = std::max(worstHeight, std::abs(back.heightM - given.heightM));

        double rtklib[3];
        ecef2pos(theirs, rtklib);
        EXPECT_LE(
            SeparationDeg(back.latitudeDeg, back.longitudeDeg, rtklib[0] / kDeg, rtklib[1] / kDeg),
            1e-8)
            << where;
        EXPECT_NEAR(back.heightM, rtklib[2], 1e-3) << where;
        worstRtklibHeight = std::max(worstRtklibHeight, std::abs(back.heightM - rtklib[2]));
    }
    std::printf(
        "geodetic to ECEF within %.3g m of pos2ecef; back within %.3g deg and %.3g m of the "
        "position given (ecef2pos's height within %.3g m)\n",
        worstEcef, worstAngle, worstHeight, worstRtklibHeight);
}

TEST(LineOfSightRtklib, GeodeticOfEcefRefusesThePointsWithoutALatitude) {
    const std::array<double, 3> cases[] = {
        {0, 0, 0}, {1000, -20000, 3000}, {NAN, 0, 6.4e6}, {0, INFINITY, 0}};
    for (const auto& ecef : cases) EXPECT_THROW(GeodeticOfEcef(ecef), Exception);
}

// The whole line of sight from two ECEF positions, a receiver and a satellite, as RTKLIB takes
// it: ecef2pos() for the receiver, satazel() for the direction, ionppp() for the pierce point
// and the factor. Ours: GeodeticOfEcef, DirectionToSatellite and PierceShell.
TEST(LineOfSightRtklib, EcefReceiverAndSatelliteGiveRtklibsDirectionAndPiercePoint) {
    struct Station {
        const char* name;
        std::array<double, 3> ecef;
    };
    // IGS stations' approximate ECEF positions (a receiver at a pole is compared above).
    const Station stations[] = {
        {"POTS", {3800689.6, 882077.4, 5028791.3}},
        {"WTZR", {4075580.4, 931853.9, 4801568.2}},
        {"ALIC", {-4052052.0, 4212836.0, -2545105.0}},
        {"KOKB", {-5543838.0, -2054587.0, 2387810.0}},
        {"MCM4", {-1311703.0, 311815.0, -6213255.0}},
        {"NYAL", {1202434.0, 252632.0, 6237772.0}},
        {"THU2", {538094.0, -1389069.0, 6180992.0}},
        {"BRAZ", {4115014.0, -4550641.0, -1741444.0}},
    };
    // Satellites on GPS, Galileo, geostationary and low orbits, in many directions.
    std::vector<std::array<double, 3>> satellites;
    for (const double radius : {26560e3, 29600e3, 42164e3, 7000e3}) {
        for (double lat = -80; lat <= 80; lat += 20) {
            for (double lon = -180; lon < 180; lon += 30) {
                const auto unit = UnitVector(lat, lon);
                satellites.push_back({radius * unit[0], radius * unit[1], radius * unit[2]});
            }
        }
    }
    const ShellModel shell = DefaultShell(MappingFunction::kSingleLayer);
    double worstDirection = 0, worstPierce = 0, worstFactor = 0;
    int compared = 0;
    for (const Station& station : stations) {
        double pos[3];
        ecef2pos(station.ecef.data(), pos);
        const GeodeticPosition receiver = GeodeticOfEcef(station.ecef);
        for (const auto& satellite : satellites) {
            double e[3];
            for (int i = 0; i < 3; ++i) e[i] = satellite[i] - station.ecef[i];
            const double norm = std::hypot(e[0], e[1], e[2]);
            for (double& c : e) c /= norm;
            double azel[2];
            satazel(pos, e, azel);
            const SatelliteDirection ours = DirectionToSatellite(
                receiver.latitudeDeg, receiver.longitudeDeg, receiver.heightM, satellite);
            const auto where = ::testing::Message() << station.name << " satellite " << satellite[0]
                                                    << "," << satellite[1] << "," << satellite[2];
            const double direction =
                SeparationDeg(ours.elevationDeg, ours.azimuthDeg, azel[1] / kDeg, azel[0] / kDeg);
            EXPECT_LE(direction, kDirectionToleranceDeg) << where;
            worstDirection = std::max(worstDirection, direction);
            if (ours.elevationDeg < 0) continue;  // below the horizon: no pierce point

            const PiercePoint pierce =
                PierceShell({receiver.latitudeDeg, receiver.longitudeDeg, receiver.heightM,
                             ours.azimuthDeg, ours.elevationDeg},
                            shell);
            const double h = receiver.heightM / 1000.0;
            double posp[3];
            const double factor =
                ionppp(pos, azel, kShellEarthRadiusKm + h, shell.shellHeightKm - h, posp);
            const double separation = SeparationDeg(pierce.latitudeDeg, pierce.longitudeDeg,
                                                    posp[0] / kDeg, posp[1] / kDeg);
            EXPECT_LE(separation, kPierceToleranceDeg * 10) << where;
            const double relative = std::abs(pierce.mappingFactor - factor) / factor;
            EXPECT_LE(relative, kMappingRelativeTolerance * 100) << where;
            worstPierce = std::max(worstPierce, separation);
            worstFactor = std::max(worstFactor, relative);
            ++compared;
        }
    }
    EXPECT_GT(compared, 1000);
    std::printf(
        "ECEF receivers and satellites: direction within %.3g deg of satazel; %d pierce points "
        "within %.3g deg of ionppp, factors within %.3g relative\n",
        worstDirection, compared, worstPierce, worstFactor);
}

}  // namespace
}  // namespace orvane
