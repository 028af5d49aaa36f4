/*
 * Checks the geometry between a receiver, a satellite and a thin ionospheric shell on its own
 * terms, with no outside library. PierceShell is tested for the point where the ray crosses the
 * shell and for the factor that turns vertical TEC into slant TEC, first where the answer is known
 * exactly, then near the horizon where rounding matters most. The two default shells are shared by
 * these tests, and their heights are pinned first because later cases and messages are written
 * around them. The closing tables feed PierceShell and DirectionToSatellite bad input and look for
 * the matching part of each error message.
 */
#include "model/line_of_sight.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "platform/exceptions.h"

namespace orvane {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const ShellModel kSlm = DefaultShell(MappingFunction::kSingleLayer);
const ShellModel kMslm = DefaultShell(MappingFunction::kModifiedSingleLayer);

// Other tests repeat these numbers by hand: 506.7 in the modified mapping test, 450 in the error
// messages and receiver heights up to 449.9 km. A new default height means changing those too.
TEST(LineOfSight, DefaultShells) {
    EXPECT_EQ(kSlm.mapping, MappingFunction::kSingleLayer);
    EXPECT_EQ(kSlm.shellHeightKm, 450.0);
    EXPECT_EQ(kMslm.mapping, MappingFunction::kModifiedSingleLayer);
    EXPECT_EQ(kMslm.shellHeightKm, 506.7);
}

// Straight up the pierce point is the receiver itself (longitude normalised) and the slant TEC
// is the vertical one, for either mapping and any shell.
TEST(LineOfSight, ZenithPiercesAboveTheReceiver) {
    struct Case {
        LineOfSight sight;
        double longitude;
    };
    // LineOfSight is filled as latitude, longitude, height in metres, azimuth, elevation. The
    // azimuths vary because they must not matter straight up. Longitudes come back in the range
    // from -180 up to but not including 180, so 180 and 540 both become -180 and 190 becomes -170.
    const Case cases[] = {
        {{45, 50, 0, 0, 90}, 50},        {{-33.5, 179.9, 1200, 270, 90}, 179.9},
        {{90, 10, 0, 123, 90}, 10},      {{-90, -10, 0, 0, 90}, -10},
        {{12, 180, 0, 0, 90}, -180},     {{12, 190, 0, 0, 90}, -170},
        {{12, -180, 0, 0, 90}, -180},    {{12, 540, 0, 0, 90}, -180},
        {{0, -0.0, 400000, 0, 90}, 0.0},
    };
    for (const Case& c : cases) {
        for (const ShellModel& shell :
             {kSlm, kMslm, ShellModel{MappingFunction::kSingleLayer, 1}}) {
            // PierceShell throws for a receiver at or above the shell, which the 1 km shell would
            // cause for the receivers at 1200 m and 400 km.
            if (c.sight.heightM / 1000 >= shell.shellHeightKm) continue;
            const PiercePoint p = PierceShell(c.sight, shell);
            EXPECT_EQ(p.latitudeDeg, c.sight.latitudeDeg);
            EXPECT_EQ(p.longitudeDeg, c.longitude) << c.sight.longitudeDeg;
            EXPECT_EQ(p.mappingFactor, 1.0);
        }
    }
}

// What a user is told about slant paths: at 20 deg elevation the slant TEC of the single layer
// at 450 km is about 2.0-2.1 times the vertical one; the modified mapping's factor is a little
// smaller there, and at 0 deg both stay finite.
TEST(LineOfSight, MappingFactorsAtLowElevations) {
    // With the Earth radius at 6371 km, s = 6371 / 6821 * sin(70 deg) = 0.878 and 1 / sqrt(1 - s *
    // s) = 2.09. The modified mapping, with its higher shell and scaled zenith angle, gives about
    // 1.97.
    const double slm20 = PierceShell({45, 50, 0, 180, 20}, kSlm).mappingFactor;
    EXPECT_GT(slm20, 2.0);
    EXPECT_LT(slm20, 2.1);
    const double mslm20 = PierceShell({45, 50, 0, 180, 20}, kMslm).mappingFactor;
    EXPECT_LT(mslm20, slm20);
    EXPECT_GT(mslm20, 1.9);
    for (const ShellModel& shell : {kSlm, kMslm}) {
        // At the horizon sin z is 1, yet the ratio of the radii keeps s below 1: the factors come
        // to about 2.80 and 2.65.
        const double horizon = PierceShell({45, 50, 0, 180, 0}, shell).mappingFactor;
        EXPECT_TRUE(std::isfinite(horizon));
        EXPECT_GT(horizon, 2.5);
        EXPECT_LT(horizon, 3.5);
    }
}

// 1 / cos z' = 1 / sqrt(1 - s^2) with s = sin z' close to 1 near the horizon and for a receiver
// just below the shell: forming 1 - s * s there loses digits that (1 - s)(1 + s) keeps. The
// reference takes s as the model forms it in double (the radii's ratio times sin of the mapped
// zenith) and the rest in extended precision, so only the digits of the last step are compared.
long double ReferenceMappingFactor(const LineOfSight& sight, const ShellModel& shell) {
    const double radiusRatio = (kShellEarthRadiusKm + sight.heightM / 1000.0) /
                               (kShellEarthRadiusKm + shell.shellHeightKm);
    const double zenith = (90.0 - sight.elevationDeg) * (std::numbers::pi / 180.0);
    const double alpha =
        shell.mapping == MappingFunction::kModifiedSingleLayer ? kModifiedSingleLayerAlpha : 1.0;
    // Both factors must be rounded as the model rounds them. For a receiver at 449.9 km under the
    // 450 km shell, 1 - s * s is about 2.9e-5, so a relative error in s grows some 34,000 times in
    // the result, and a regrouped zenith or ratio would break the bound of two epsilons.
    const long double s = radiusRatio * std::sin(alpha * zenith);
    return 1.0L / std::sqrt((1.0L - s) * (1.0L + s));
}

TEST(LineOfSight, MappingFactorKeepsItsDigitsAtTheHorizon) {
    constexpr double kUlp = std::numeric_limits<double>::epsilon();
    for (const double elevation : {0.0, 1e-6, 0.1}) {
        for (const double heightM : {0.0, 100e3, 400e3, 449e3, 449.9e3}) {
            for (const ShellModel& shell : {kSlm, kMslm}) {
                const LineOfSight sight{45, 50, heightM, 180, elevation};
                const long double reference = ReferenceMappingFactor(sight, shell);
                const double factor = PierceShell(sight, shell).mappingFactor;
                // The reference is a long double, so the subtraction and division run in that type
                // and add no double rounding of their own to the error being measured.
                EXPECT_LE(std::fabs((factor - reference) / reference), 2 * kUlp)
                    << "elevation " << elevation << ", height " << heightM << " m, shell "
                    << shell.shellHeightKm << " km: " << factor << " against "
                    << static_cast<double>(reference);
            }
        }
    }
}

// The modified mapping changes the factor, not the geometry: its pierce point is where the true
// ray crosses the same shell.
TEST(LineOfSight, ModifiedMappingKeepsTheTruePiercePoint) {
    // 90 degrees is left out because both mappings give exactly 1 there and the EXPECT_NE below
    // would fail.
    for (double elevation : {0.0, 10.0, 30.0, 60.0}) {
        const LineOfSight sight{52, 13, 100, 135, elevation};
        // The single layer is put at the modified mapping's height, so the mapping is the only
        // difference. The positions must then be equal to the last bit, which holds only if the
        // scaled zenith angle stays out of the pierce point.
        const PiercePoint slm = PierceShell(sight, {MappingFunction::kSingleLayer, 506.7});
        const PiercePoint mslm = PierceShell(sight, kMslm);
        EXPECT_EQ(mslm.latitudeDeg, slm.latitudeDeg) << elevation;
        EXPECT_EQ(mslm.longitudeDeg, slm.longitudeDeg) << elevation;
        EXPECT_NE(mslm.mappingFactor, slm.mappingFactor) << elevation;
    }
}

// The call is passed as a callable because the matcher has to run it to catch the exception. Only
// a part of the message is matched, so the words around it may change.
void ExpectError(const std::string& what, const auto& call, const std::string& part) {
    EXPECT_THAT(call, testing::ThrowsMessage<Exception>(testing::HasSubstr(part))) << what;
}

TEST(LineOfSight, PierceShellRejectsBadGeometry) {
    struct Case {
        const char* what;
        LineOfSight sight;
        ShellModel shell;
        const char* message;
    };
    const ShellModel slm = kSlm;
    // Some rows also fix the order of the checks: with a shell at 0 or -450 km the receiver is at
    // or above it too, yet the message must be about the shell height. In the two grazing rows the
    // receiver is below the shell by less than a double can hold once the Earth radius is added,
    // so the height check passes, the ratio of the radii rounds to 1 and the factor at elevation 0
    // would be infinite.
    const Case cases[] = {
        {"elevation -1", {45, 50, 0, 0, -1}, slm, "elevation -1 is outside 0 to 90 degrees"},
        {"elevation 90.5", {45, 50, 0, 0, 90.5}, slm, "elevation 90.5 is outside 0 to 90"},
        {"elevation NaN", {45, 50, 0, 0, kNaN}, slm, "elevation is not a finite number"},
        {"elevation inf", {45, 50, 0, 0, kInf}, slm, "elevation is not a finite number"},
        {"azimuth NaN", {45, 50, 0, kNaN, 30}, slm, "azimuth is not a finite number"},
        {"latitude 90.5", {90.5, 50, 0, 0, 30}, slm, "latitude 90.5 is outside -90 to 90"},
        {"latitude -91", {-91, 50, 0, 0, 30}, slm, "latitude -91 is outside -90 to 90"},
        {"latitude NaN", {kNaN, 50, 0, 0, 30}, slm, "latitude is not a finite number"},
        {"longitude inf", {45, -kInf, 0, 0, 30}, slm, "longitude is not a finite number"},
        {"height NaN", {45, 50, kNaN, 0, 30}, slm, "height is not a finite number"},
        {"receiver at the shell",
         {45, 50, 450000, 0, 30},
         slm,
         "receiver height 450000 m is at or above the shell height 450 km"},
        {"receiver above the shell", {45, 50, 600000, 0, 90}, slm, "at or above the shell"},
        {"receiver above a low shell",
         {45, 50, 2000, 0, 30},
         {MappingFunction::kSingleLayer, 1},
         "at or above the shell height 1 km"},
        {"receiver deep inside the Earth",
         {45, 50, -7e6, 0, 30},
         slm,
         "is not above the lowest height"},
        {"shell height 0",
         {45, 50, 0, 0, 30},
         {MappingFunction::kSingleLayer, 0},
         "shell height 0 km is not positive"},
        {"shell height -450",
         {45, 50, -1000, 0, 30},
         {MappingFunction::kSingleLayer, -450},
         "shell height -450 km is not positive"},
        {"shell height NaN",
         {45, 50, 0, 0, 30},
         {MappingFunction::kSingleLayer, kNaN},
         "shell height is not a finite number"},
        {"shell height inf",
         {45, 50, 0, 0, 30},
         {MappingFunction::kModifiedSingleLayer, kInf},
         "shell height is not a finite number"},
        {"horizontal to a shell just above the receiver",
         {45, 50, 0, 0, 0},
         {MappingFunction::kSingleLayer, 1e-30},
         "The line of sight at elevation 0 degrees from a receiver at 0 m grazes the shell at "
         "1.0000000000000001e-30 km: its slant factor 1 / cos z' is infinite"},
        {"horizontal from just below the shell",
         {45, 50, 449999.99999999994, 0, 0},
         slm,
         "grazes the shell at 450 km"},
        {"unknown mapping",
         {45, 50, 0, 0, 30},
         {static_cast<MappingFunction>(7), 450},
         "Unknown mapping function"},
    };
    for (const Case& c : cases)
        ExpectError(
            c.what, [&] { PierceShell(c.sight, c.shell); }, c.message);
}

TEST(LineOfSight, DirectionToSatelliteRejectsBadPositions) {
    struct Case {
        const char* what;
        double latitude, longitude, height;
        std::array<double, 3> satellite;
        const char* message;
    };
    // A valid satellite about 26,567 km from the Earth's centre, so the rows that use it can fail
    // only on the receiver's coordinates.
    const std::array<double, 3> gps = {15600e3, 7540e3, 20140e3};
    // At latitude 0, longitude 0 and height 0 the receiver's ECEF position is (6378137, 0, 0), the
    // equatorial radius, and at the pole it is the polar radius on the z axis, whatever the
    // longitude. A satellite half a metre away is refused like one at the same point, because so
    // short a vector gives no useful direction.
    const Case cases[] = {
        {"satellite at the receiver", 0, 0, 0, {6378137.0, 0, 0}, "at the receiver's position"},
        {"satellite 0.5 m away", 0, 0, 0, {6378137.5, 0, 0}, "at the receiver's position"},
        {"satellite at a polar receiver", 90, 33, 0, {0, 0, 6356752.314245179}, "at the receiver"},
        {"satellite NaN", 0, 0, 0, {kNaN, 0, 2e7}, "satellite ECEF coordinate is not a finite"},
        {"satellite inf", 0, 0, 0, {0, kInf, 2e7}, "satellite ECEF coordinate is not a finite"},
        {"latitude 91", 91, 0, 0, gps, "latitude 91 is outside -90 to 90"},
        {"latitude NaN", kNaN, 0, 0, gps, "latitude is not a finite number"},
        {"longitude NaN", 10, kNaN, 0, gps, "longitude is not a finite number"},
        {"height inf", 10, 0, kInf, gps, "height is not a finite number"},
        {"height below the lowest", 10, 0, -6.4e6, gps, "is not above the lowest height"},
    };
    for (const Case& c : cases) {
        ExpectError(
            c.what, [&] { DirectionToSatellite(c.latitude, c.longitude, c.height, c.satellite); },
            c.message);
    }
}

}  // namespace
}  // namespace orvane
