// The IGRF main field and the modified dip latitude: values of GMT's mgd77magref (Debian's gmt
// 6.4.0) for machines without it (the full comparison is geomagnetic_field_gmt_test.cpp), the
// coefficients in time against the published table, the inputs refused, the decimal year, and the
// modip's limits.
#include "model/geomagnetic_field.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "model/modified_dip_latitude.h"
#include "platform/exceptions.h"

namespace orvane {
namespace {

using namespace std::chrono;

struct FieldCase {
    double latitude, longitude, heightKm, year;
    double north, east, down, inclination;  // `gmt mgd77magref -A+y -Fxyzi/0`
};

// Within 0.03 nT: GMT takes the ellipsoid's semi-minor axis as 6356.752 km, WGS-84 as
// 6356.752314 km. GMT's IGRF-13 is IGRF-14 up to 2015 only.
TEST(GeomagneticField, MatchesGmtValues) {
    const FieldCase cases[] = {
        {0, 0, 0, 2015.0, 27547.985562, -2622.650920, -15793.195708, -29.714143},
        {45, 90, 0, 2015.0, 23724.587652, 976.447723, 52415.437353, 65.629038},
        {-60.5, 200.25, 490, 2015.0, 8940.269428, 8938.719036, -44589.778438, -74.170597},
        {90, 0, 300, 2015.0, 1416.713665, -359.075592, 50039.802768, 88.327040},
        {51.5, -0.1, 0, 1900.0, 17697.453589, -5241.822980, 43641.773314, 67.075028},
        {-20, 300, 300, 2012.5, 18584.102118, -3881.035036, -6887.645371, -19.940444},
        {5, 5, 0, 1997.3, 31061.130073, -2379.504747, -8983.935121, -16.086980},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.latitude << ", " << c.longitude << ", " << c.year);
        const GeomagneticField field =
            MainGeomagneticField(c.latitude, c.longitude, c.heightKm, c.year);
        EXPECT_NEAR(field.north, c.north, 0.03);
        EXPECT_NEAR(field.east, c.east, 0.03);
        EXPECT_NEAR(field.down, c.down, 0.03);
        EXPECT_NEAR(InclinationDegrees(field), c.inclination, 2e-5);
    }
}

// Linear between the epochs, and from 2025 along the secular variation to the table's value for
// 2030; the expected values are the published table's (data/igrf/IGRF14.shc), rows n, m for g and
// n, -m for h.
TEST(GeomagneticField, CoefficientsFollowThePublishedTableInTime) {
    struct Case {
        GaussTerm term;
        int n, m;
        double year, expected;
    };
    const GaussTerm g = GaussTerm::kCosine, h = GaussTerm::kSine;
    const Case cases[] = {
        {g, 1, 0, 1900.0, -31543.0},
        {g, 1, 0, 2017.5, (-29441.46 + -29403.41) / 2},
        {g, 1, 0, 2020.0, -29403.41},  // definitive from IGRF-14 on (IGRF-13: -29404.8)
        {g, 1, 0, 2025.0, -29350.0},
        {g, 1, 0, 2026.0, -29350.0 + 0.2 * (-29287.0 - -29350.0)},
        {g, 1, 0, 2030.0, -29287.0},
        {h, 1, 1, 2025.5, 4545.5 + 0.1 * (4438.0 - 4545.5)},
        {g, 2, 2, 2026.0, 1648.7 + 0.2 * (1607.2 - 1648.7)},
        {h, 3, 3, 2029.0, -549.6 + 0.8 * (-569.1 - -549.6)},
        {g, 8, 5, 2027.5, (16.9 + 18.4) / 2},
        {h, 8, 8, 2012.0, 1.64 + 0.4 * (2.26 - 1.64)},
        {h, 12, 2, 2002.5, (0.3 + 0.23) / 2},
        {g, 9, 1, 2028.0, 8.0},  // the secular variation ends at degree 8
        {h, 13, 13, 2026.0, -0.5},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(GaussCoefficient(c.term, c.n, c.m, c.year), c.expected, 1e-9)
            << (c.term == g ? "g" : "h") << "(" << c.n << ", " << c.m << ") at " << c.year;
    }
}

TEST(GeomagneticField, RefusesCoefficientsItDoesNotHold) {
    struct Case {
        GaussTerm term;
        int n, m;
        double year;
        std::string message;
    };
    const std::string noCoefficient = "The geomagnetic field model has no Gauss coefficient ";
    const Case cases[] = {
        {GaussTerm::kCosine, 0, 0, 2020, noCoefficient + "g(0, 0) (degrees 1 to 13)"},
        {GaussTerm::kCosine, 14, 0, 2020, noCoefficient + "g(14, 0)"},
        {GaussTerm::kCosine, 3, 4, 2020, noCoefficient + "g(3, 4)"},
        {GaussTerm::kCosine, 3, -1, 2020, noCoefficient + "g(3, -1)"},
        {GaussTerm::kSine, 3, 0, 2020, noCoefficient + "h(3, 0)"},
        {GaussTerm::kCosine, 1, 0, 2030.01, "Year 2030.01 is outside"},
        {GaussTerm::kSine, 1, 1, std::numeric_limits<double>::quiet_NaN(), "Year NAN is outside"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT([&] { GaussCoefficient(c.term, c.n, c.m, c.year); },
                    testing::ThrowsMessage<Exception>(testing::StartsWith(c.message)));
    }
}

TEST(GeomagneticField, RefusesInputsItDoesNotCover) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double latitude, longitude, heightKm, year;
        std::string message;
    };
    const Case cases[] = {
        {90.5, 0, 0, 2020,
         "Latitude 90.5 is outside the range the geomagnetic field model "
         "covers (-90 to 90 degrees)"},
        {nan, 0, 0, 2020, "Latitude NAN is outside"},
        {0, std::numeric_limits<double>::infinity(), 0, 2020, "Longitude INF is outside"},
        {0, 0, -11, 2020,
         "Height -11 is outside the range the geomagnetic field model covers "
         "(-10 to 100000 km)"},
        {0, 0, 0, 1899.99,
         "Year 1899.99 is outside the range the geomagnetic field model "
         "covers (IGRF-14: 1900.0 to 2030.0)"},
        {0, 0, 0, 2030.01, "Year 2030.01 is outside"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT([&] { MainGeomagneticField(c.latitude, c.longitude, c.heightKm, c.year); },
                    testing::ThrowsMessage<Exception>(testing::StartsWith(c.message)));
    }
}

TEST(GeomagneticField, DecimalYearCountsTheDaysOfItsYear) {
    EXPECT_DOUBLE_EQ(DecimalYear(2024y / January / 1, 0), 2024.0);
    EXPECT_DOUBLE_EQ(DecimalYear(2024y / December / 31, 24), 2025.0);
    EXPECT_DOUBLE_EQ(DecimalYear(2023y / July / 2, 12), 2023.0 + 182.5 / 365);
    EXPECT_DOUBLE_EQ(DecimalYear(2024y / July / 2, 0), 2024.0 + 183.0 / 366);
    EXPECT_THROW(DecimalYear(2023y / February / 29, 0), Exception);
    EXPECT_THROW(DecimalYear(2023y / March / 1, std::numeric_limits<double>::quiet_NaN()),
                 Exception);
}

// Modip is the dip latitude's arctangent at the equator, 0 on the dip equator wherever it runs,
// and +-90 at the poles with the sign of the inclination, without a division by zero there.
TEST(ModifiedDipLatitude, FollowsTheDipNearTheEquatorAndTheLatitudeAtThePoles) {
    struct Case {
        double inclination, latitude, modip;
    };
    const Case cases[] = {
        {0, 0, 0},
        {0, 12, 0},
        {45, 0, std::atan(std::numbers::pi / 4) * 180 / std::numbers::pi},
        {-45, 0, -std::atan(std::numbers::pi / 4) * 180 / std::numbers::pi},
        {88, 90, 90},
        {-73, -90, -90},
        {-80, 90, -90},  // the sign is the inclination's
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ModifiedDipLatitude(c.inclination, c.latitude), c.modip, 1e-12)
            << c.inclination << ", " << c.latitude;
}

// On the dip equator modip is 0 and on either side its sign is the inclination's; toward the
// geographic poles it nears the geographic latitude (within 2 degrees at 0.1 degrees from them).
TEST(ModifiedDipLatitude, OfTheMainField) {
    const double year = 2026.0;
    EXPECT_GT(ModifiedDipLatitudeAt(20, 0, year), 0);
    EXPECT_LT(ModifiedDipLatitudeAt(-20, 0, year), 0);
    EXPECT_NEAR(ModifiedDipLatitudeAt(89.9, 40, year), 90, 2.0);
    EXPECT_NEAR(ModifiedDipLatitudeAt(-89.9, 40, year), -90, 2.0);
    // The dip equator crosses 0 E near 10 N (a field of inclination 0 has modip 0).
    double low = 0, high = 20;
    for (int i = 0; i < 60; ++i) {
        const double middle = (low + high) / 2;
        (ModifiedDipLatitudeAt(middle, 0, year) > 0 ? high : low) = middle;
    }
    EXPECT_NEAR(InclinationDegrees(MainGeomagneticField(low, 0, kModifiedDipHeightKm, year)), 0,
                1e-9);
    EXPECT_GT(low, 5);
    EXPECT_LT(low, 15);
}

}  // namespace
}  // namespace orvane
