// The IGRF main field against GMT's mgd77magref (Debian's gmt 6.4.0, an independent
// implementation of the IGRF synthesis with its own copy of IGRF-13's coefficients): X, Y, Z and
// the inclination over latitudes from pole to pole (the poles themselves included), longitudes
// round the globe, heights from the ground to GNSS orbits and years from 1900 to 2015, on both
// sides of the epochs. IGRF-14 keeps IGRF-13's models to 2015 coefficient for coefficient but
// revised 2020 and replaced the forecast from there, so later years are compared only loosely,
// with IGRF-13's forecast for 2025.
//
// GMT, as the IAGA programs, takes the ellipsoid's semi-minor axis as 6356.752 km where WGS-84's
// is 6356.752314 km; the field differs by that alone, by up to about 0.01 nT at the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "model/geomagnetic_field.h"
#include "model/modified_dip_latitude.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

constexpr double kComponentToleranceNt = 0.03;
constexpr double kInclinationToleranceDeg = 2e-5;
// IGRF-13's forecast for 2025 against IGRF-14's model of 2025 and its field a year later: apart by
// up to 215 and 245 nT and 0.33 degrees at these places, most at the ground in the South Atlantic
// and over the western Indian Ocean. A wrong column or a sign of the table is thousands of nT.
constexpr double kForecastToleranceNt = 300.0;
constexpr double kForecastInclinationToleranceDeg = 1.0;

struct Place {
    double latitude, longitude, heightKm, year;
};

struct GmtField {
    double north, east, down, inclination;
};

std::vector<Place> PlacesIn(const std::vector<double>& years) {
    const double latitudes[] = {-90, -89.999, -60.5, -33.3, -10, 0, 7.25, 45, 72.5, 89.999, 90};
    const double longitudes[] = {-180, -75, 0, 50, 123, 200.25, 359};
    const double heights[] = {0, 300, 450, 20200};
    std::vector<Place> places;
    for (double year : years)
        for (double height : heights)
            for (double latitude : latitudes)
                for (double longitude : longitudes)
                    places.push_back({latitude, longitude, height, year});
    return places;
}

// The years where GMT's IGRF-13 and IGRF-14 are the same model.
std::vector<Place> Places() {
    return PlacesIn({1900, 1947.3, 1995, 1997.3, 2000, 2012.7, 2014.999, 2015});
}

// Runs mgd77magref on the places: geodetic coordinates, decimal years, the IGRF core field alone.
std::vector<GmtField> GmtFields(const std::vector<Place>& places) {
    test::TemporaryDirectory directory;
    const std::string input = (directory / "places.txt").string();
    const std::string output = (directory / "field.txt").string();
    {
        std::ofstream out(input);
        out.precision(17);
        for (const Place& p : places)
            out << p.longitude << ' ' << p.latitude << ' ' << p.heightKm << ' ' << p.year << '\n';
    }
    const std::string command = "cd '" + directory.Path().string() + "' && GMT_USERDIR='" +
                                directory.Path().string() +
                                "' " ORVANE_GMT_PROGRAM " mgd77magref '" + input +
                                "' -A+y -Fxyzi/0 --FORMAT_FLOAT_OUT=%.12g > '" + output + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<GmtField> fields;
    std::ifstream in(output);
    GmtField f{};
    while (in >> f.north >> f.east >> f.down >> f.inclination) fields.push_back(f);
    return fields;
}

TEST(GeomagneticFieldAgainstGmt, ComponentsAndInclinationAgree) {
    const std::vector<Place> places = Places();
    const std::vector<GmtField> expected = GmtFields(places);
    ASSERT_EQ(expected.size(), places.size());
    double largest = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Place& p = places[i];
        SCOPED_TRACE(::testing::Message()
                     << "latitude " << p.latitude << ", longitude " << p.longitude << ", "
                     << p.heightKm << " km, " << p.year);
        const GeomagneticField field =
            MainGeomagneticField(p.latitude, p.longitude, p.heightKm, p.year);
        EXPECT_NEAR(field.north, expected[i].north, kComponentToleranceNt);
        EXPECT_NEAR(field.east, expected[i].east, kComponentToleranceNt);
        EXPECT_NEAR(field.down, expected[i].down, kComponentToleranceNt);
        EXPECT_NEAR(InclinationDegrees(field), expected[i].inclination, kInclinationToleranceDeg);
        largest = std::max({largest, std::fabs(field.north - expected[i].north),
                            std::fabs(field.east - expected[i].east),
                            std::fabs(field.down - expected[i].down)});
    }
    std::printf("largest difference from GMT: %.3g nT over %zu places\n", largest, places.size());
}

// IGRF-14's field of 2025 and of 2026 lies near IGRF-13's forecast for 2025: a sanity check of the
// coefficients after 2015, which no independent model of this machine holds.
TEST(GeomagneticFieldAgainstGmt, NearIgrf13ForecastFor2025) {
    const std::vector<Place> places = PlacesIn({2025});
    const std::vector<GmtField> forecast = GmtFields(places);
    ASSERT_EQ(forecast.size(), places.size());
    for (double year : {2025.0, 2026.0}) {
        double largest = 0, largestInclination = 0;
        for (std::size_t i = 0; i < places.size(); ++i) {
            const Place& p = places[i];
            SCOPED_TRACE(::testing::Message()
                         << "latitude " << p.latitude << ", longitude " << p.longitude << ", "
                         << p.heightKm << " km, " << year);
            const GeomagneticField field =
                MainGeomagneticField(p.latitude, p.longitude, p.heightKm, year);
            EXPECT_NEAR(field.north, forecast[i].north, kForecastToleranceNt);
            EXPECT_NEAR(field.east, forecast[i].east, kForecastToleranceNt);
            EXPECT_NEAR(field.down, forecast[i].down, kForecastToleranceNt);
            EXPECT_NEAR(InclinationDegrees(field), forecast[i].inclination,
                        kForecastInclinationToleranceDeg);
            largest = std::max({largest, std::fabs(field.north - forecast[i].north),
                                std::fabs(field.east - forecast[i].east),
                                std::fabs(field.down - forecast[i].down)});
            largestInclination = std::max(
                largestInclination, std::fabs(InclinationDegrees(field) - forecast[i].inclination));
        }
        std::printf(
            "%.1f: largest difference from IGRF-13's forecast for 2025: %.1f nT, %.3g deg\n", year,
            largest, largestInclination);
    }
}

// The modified dip latitude from GMT's inclination is ours to the same few 1e-5 degrees.
TEST(GeomagneticFieldAgainstGmt, ModifiedDipLatitudeAgrees) {
    std::vector<Place> places;
    for (const Place& p : Places())
        if (p.heightKm == kModifiedDipHeightKm) places.push_back(p);
    const std::vector<GmtField> expected = GmtFields(places);
    ASSERT_EQ(expected.size(), places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Place& p = places[i];
        EXPECT_NEAR(ModifiedDipLatitudeAt(p.latitude, p.longitude, p.year),
                    ModifiedDipLatitude(expected[i].inclination, p.latitude),
                    kInclinationToleranceDeg)
            << "latitude " << p.latitude << ", longitude " << p.longitude << ", " << p.year;
    }
}

}  // namespace
}  // namespace orvane
