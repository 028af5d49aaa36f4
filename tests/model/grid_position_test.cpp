/*
 * Checks how LocateInputs turns a latitude, longitude, time and date into a table index plus a
 * fraction towards the next index on each axis. The axis tests start from one valid set of inputs,
 * vary a single axis through a table of cases and compare the results exactly, so a change in
 * rounding shows up as well as a wrong cell. The last two tests walk the edges of the accepted
 * ranges from both sides: values that must throw with a complete message, and values at or just
 * inside the limits that must still land on the tables.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "model/tec_model.h"
#include "platform/exceptions.h"

namespace orvane {
namespace {

// The fields are filled by position: latitude, longitude, UT, F10.7, month, day. Swapping two
// float fields of ModelInputs would still compile and would silently change what these tests feed
// in.
ModelInputs DefaultInputs() {
    return {45.0f, 50.0f, 13.75f, 125.3f, 3, 4};
}

// The fraction is measured in grid steps from the node at index. It can be negative, for a value
// that lies before the first node.
struct AxisCase {
    const char* name;
    float value;
    int32_t index;
    float fraction;
};

// The fraction is compared with EXPECT_EQ, not a tolerance, so reordering the arithmetic in
// LocateInputs can fail a case by one last digit.
void ExpectPosition(const GridPosition& position, const AxisCase& c) {
    EXPECT_EQ(position.index, c.index) << c.name << " " << c.value;
    EXPECT_EQ(position.fraction, c.fraction) << c.name << " " << c.value;
}

TEST(GridPosition, LongitudeNodesAndWrap) {
    // Nodes are 30 degrees apart from -180: 50 gives (50 + 180) / 30 = 7.667, index 7. 180 wraps
    // to -180 and so to index 0, but -200 is not wrapped: it stays at index 0 with (-200 + 180) /
    // 30 = -0.667.
    const AxisCase cases[] = {
        {"longitude", 180.0f, 0, 0.0f},       {"longitude", 179.9f, 11, 0.99666649f},
        {"longitude", -180.0f, 0, 0.0f},      {"longitude", 50.0f, 7, 0.66666669f},
        {"longitude", -0.5f, 5, 0.98333335f}, {"longitude", -200.0f, 0, -0.66666669f},
    };
    for (const auto& c : cases) {
        ModelInputs in = DefaultInputs();
        in.longitude = c.value;
        ExpectPosition(LocateInputs(in).longitudePosition, c);
    }
}

TEST(GridPosition, UtNodesAndWrap) {
    // Nodes are 2 hours apart from 1 h, and a time below 1 has 24 added once: 0 becomes 24 and (24
    // - 1) / 2 = 11.5, while -24.5 becomes -0.5 and gives -0.75. Floats near 25 are about 1.9e-6
    // apart, so 0.99999905 + 24 rounds to exactly 25 and lands on index 12, while 0.99999899 still
    // falls one step short and stays at index 11.
    const AxisCase cases[] = {
        {"ut", 0.0f, 11, 0.5f},
        {"ut", 0.999f, 11, 0.99950027f},
        {"ut", 0.99999899f, 11, 0.99999905f},
        {"ut", 0.99999994f, 12, 0.0f},
        {"ut", 0.99999905f, 12, 0.0f},
        {"ut", 1.0f, 0, 0.0f},
        {"ut", 13.75f, 6, 0.375f},
        {"ut", 23.99f, 11, 0.49499989f},
        {"ut", 25.0f, 12, 0.0f},
        {"ut", -24.5f, 0, -0.75f},
    };
    for (const auto& c : cases) {
        ModelInputs in = DefaultInputs();
        in.ut = c.value;
        ExpectPosition(LocateInputs(in).utPosition, c);
    }
}

TEST(GridPosition, LatitudeNodesAndClamp) {
    // Nodes run southwards from 70 in steps of 10 degrees: 45 gives (70 - 45) / 10 = 2.5.
    // Latitudes beyond 70 either way take the result of the limit itself, whose fraction is a tiny
    // nonzero number rather than 0.
    const AxisCase cases[] = {
        {"latitude", 90.0f, 0, -3.8857806e-16f},
        {"latitude", 70.0f, 0, -3.8857806e-16f},
        {"latitude", 45.0f, 2, 0.5f},
        {"latitude", -69.99f, 13, 0.99899977f},
        {"latitude", -70.0f, 14, 3.8857806e-16f},
        {"latitude", -90.0f, 14, 3.8857806e-16f},
        {"latitude", 1e30f, 0, -3.8857806e-16f},
        {"latitude", -1e30f, 14, 3.8857806e-16f},
    };
    for (const auto& c : cases) {
        ModelInputs in = DefaultInputs();
        in.latitude = c.value;
        ExpectPosition(LocateInputs(in).latitudePosition, c);
    }
}

struct SeasonCase {
    int32_t month;
    int32_t day;
    int32_t index;
    float fraction;
};

TEST(GridPosition, SeasonIncludingTheJanuaryCase) {
    // Nodes sit on the 15th. The fraction divides by 30.4375 days: 4 March gives (4 + 30.4375 -
    // 15) / 30.4375 = 0.6386. Early January counts 31 days back to December instead, so 14 January
    // gives 30 / 30.4375 = 0.9856, where month 13 day 14 gives 0.9671.
    const SeasonCase cases[] = {
        {1, 1, 11, 0.55852157f},   {1, 14, 11, 0.98562628f},  {1, 15, 0, 0.0f},
        {1, 31, 0, 0.52566737f},   {2, 1, 0, 0.54004097f},    {2, 14, 0, 0.96714592f},
        {2, 15, 1, 0.0f},          {3, 1, 1, 0.54004109f},    {7, 15, 6, 0.0f},
        {12, 14, 10, 0.96714592f}, {12, 31, 11, 0.52566719f}, {3, 4, 1, 0.63860369f},
        {13, 14, 11, 0.96714592f},
    };
    for (const auto& c : cases) {
        ModelInputs in = DefaultInputs();
        in.month = c.month;
        in.day = c.day;
        const GridPosition p = LocateInputs(in).seasonPosition;
        EXPECT_EQ(p.index, c.index) << c.month << "/" << c.day;
        EXPECT_EQ(p.fraction, c.fraction) << c.month << "/" << c.day;
    }
}

TEST(GridPosition, DefaultInputs) {
    const LocatedInputs at = LocateInputs(DefaultInputs());
    EXPECT_EQ(at.latitudePosition.index, 2);
    EXPECT_EQ(at.latitudePosition.fraction, 0.5f);
    EXPECT_EQ(at.longitudePosition.index, 7);
    EXPECT_EQ(at.longitudePosition.fraction, 0.66666669f);
    EXPECT_EQ(at.utPosition.index, 6);
    EXPECT_EQ(at.utPosition.fraction, 0.375f);
    EXPECT_EQ(at.seasonPosition.index, 1);
    EXPECT_EQ(at.seasonPosition.fraction, 0.63860369f);
    EXPECT_EQ(at.f107, 125.3f);
}

// The day only moves the fraction; every 32-bit day with a valid month stays on the tables.
TEST(GridPosition, ExtremeDaysKeepTheSeasonIndex) {
    const int32_t days[] = {std::numeric_limits<int32_t>::min(), -1000, 0, 32, 1000000,
                            std::numeric_limits<int32_t>::max()};
    for (int32_t month = 1; month <= 12; ++month) {
        for (int32_t day : days) {
            ModelInputs in = DefaultInputs();
            in.month = month;
            in.day = day;
            const GridPosition p = LocateInputs(in).seasonPosition;
            // Before the 15th the date belongs to the previous month's node, and early January
            // goes round to December, index 11, instead of -1.
            const int32_t expected =
                (month == 1 && day <= 14) ? 11 : (day >= 15 ? month - 1 : month - 2);
            EXPECT_EQ(p.index, expected) << month << "/" << day;
            EXPECT_GE(p.index, 0);
            EXPECT_LE(p.index, 11);
        }
    }
}

struct RejectedCase {
    ModelInputs inputs;
    std::string message;
};

// F10.7 comes last here so that it can default, while ModelInputs holds it before the month.
ModelInputs With(float lat, float lon, float ut, int32_t month, int32_t day, float f107 = 125.3f) {
    return {lat, lon, ut, f107, month, day};
}

TEST(GridPosition, InputsOutsideTheTablesAreRejected) {
    const float inf = std::numeric_limits<float>::infinity();
    const RejectedCase cases[] = {
        {With(45, 540, 12, 3, 4),
         "Longitude 540 is outside the range the model covers (greater than -210 and less than 540 "
         "degrees)"},
        {With(45, -210, 12, 3, 4),
         "Longitude -210 is outside the range the model covers (greater than -210 and less than "
         "540 degrees)"},
        {With(45, 3e38f, 12, 3, 4),
         "Longitude 3e+38 is outside the range the model covers (greater than -210 and less than "
         "540 degrees)"},
        {With(45, 50, 25.000002f, 3, 4),
         "Universal time 25.000002 is outside the range the model covers (greater than -25 and at "
         "most 25 hours)"},
        {With(45, 50, -25, 3, 4),
         "Universal time -25 is outside the range the model covers (greater than -25 and at most "
         "25 "
         "hours)"},
        {With(45, 50, -inf, 3, 4),
         "Universal time -inf is outside the range the model covers (greater than -25 and at most "
         "25 hours)"},
        {With(45, 50, 12, 0, 20),
         "Month 0 is outside the range the model covers (1 to 12, and 13 only with a day of 14 or "
         "less)"},
        {With(45, 50, 12, 13, 15),
         "Month 13 is outside the range the model covers (1 to 12, and 13 only with a day of 14 or "
         "less)"},
        {With(45, 50, 12, std::numeric_limits<int32_t>::min(), 1),
         "Month -2147483648 is outside the range the model covers (1 to 12, and 13 only with a day "
         "of 14 or less)"},
        {With(inf, 50, 12, 3, 4), "Latitude inf is not a number"},
        {With(45, 50, 12, 3, 4, std::numeric_limits<float>::quiet_NaN()),
         "F10.7 nan is not a number"},
    };
    for (const auto& c : cases) {
        // StrEq pins the entire message, including how the number is printed, so rewording an
        // error in LocateInputs means editing this table.
        EXPECT_THAT([&] { LocateInputs(c.inputs); },
                    testing::ThrowsMessage<Exception>(testing::StrEq(c.message)));
    }
}

TEST(GridPosition, LimitsJustInsideAreAccepted) {
    const ModelInputs accepted[] = {
        With(45, std::nextafter(540.0f, 0.0f), 12, 3, 4),
        With(45, std::nextafter(-210.0f, 0.0f), 12, 3, 4),
        With(45, 50, 25, 3, 4),
        With(45, 50, std::nextafter(-25.0f, 0.0f), 3, 4),
        With(45, 50, 12, 13, 14),
        With(45, 50, 12, 13, std::numeric_limits<int32_t>::min()),
    };
    for (const auto& in : accepted) {
        const LocatedInputs at = LocateInputs(in);
        EXPECT_GE(at.longitudePosition.index, 0);
        EXPECT_LE(at.longitudePosition.index, 11);
        EXPECT_GE(at.utPosition.index, 0);
        EXPECT_LE(at.utPosition.index, 12);
        // Index 12 is reached only at 25 h, the inclusive upper limit, so no part of a step may
        // remain beyond it.
        if (at.utPosition.index == 12) {
            EXPECT_EQ(at.utPosition.fraction, 0.0f);
        }
    }
}

}  // namespace
}  // namespace orvane
