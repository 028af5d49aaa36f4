#include "model/tec_points.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "model/tec_model.h"
#include "platform/exceptions.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

using test::FluxPairCoefficients;
using test::RandomCoefficients;

constexpr bool kSanitizedBuild = ORVANE_SANITIZED_BUILD != 0;

// The 80 bits of the extended value; padding bytes are not compared.
bool SameBits(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0;
}

// Inputs spread over the whole domain the model covers, beyond the latitude clamps and across
// the longitude wrap, the last UT node and the season before mid-January, with F10.7 from 0 to
// beyond the fitted range; each one located (only inputs that LocateInputs accepts).
std::vector<LocatedInputs> RandomPoints(std::size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    std::vector<LocatedInputs> points;
    while (points.size() < count) {
        ModelInputs in;
        in.latitude = uniform(-95.0f, 95.0f);
        in.longitude = uniform(-209.9f, 539.9f);
        in.ut = uniform(-24.9f, 25.0f);
        in.month = std::uniform_int_distribution<int32_t>(1, 13)(random);
        in.day = std::uniform_int_distribution<int32_t>(1, in.month == 13 ? 14 : 31)(random);
        in.f107 = uniform(0.0f, 400.0f);
        points.push_back(LocateInputs(in));
    }
    return points;
}

// EvaluateTec at one point: its value, or that it raised EOverflow.
PointTec Reference(const CoefficientSet& set, const LocatedInputs& at) {
    try {
        return {EvaluateTec(set, at), false};
    } catch (const EOverflow&) {
        return {0, true};
    }
}

// Counts the points where the group evaluator and EvaluateTec differ, naming the first few.
std::size_t CountDifferences(const CoefficientSet& set, const std::vector<LocatedInputs>& points,
                             const std::string& what) {
    std::vector<PointTec> tec(points.size());
    TecPointEvaluator(set).Evaluate(points, tec);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PointTec expected = Reference(set, points[i]);
        if (tec[i].overflow == expected.overflow &&
            (expected.overflow || SameBits(tec[i].tec, expected.tec)))
            continue;
        if (++differing <= 3)
            ADD_FAILURE() << what << ": point " << i << " gives " << static_cast<double>(tec[i].tec)
                          << (tec[i].overflow ? " (overflow)" : "") << ", EvaluateTec "
                          << static_cast<double>(expected.tec)
                          << (expected.overflow ? " (overflow)" : "");
    }
    return differing;
}

TEST(TecPoints, RandomPointsGiveTheBitsOfEvaluateTec) {
    // A million points of each set in the optimised build, fewer under the sanitizers.
    const std::size_t count = kSanitizedBuild ? 20'000 : 1'000'000;
    const CoefficientSet shipped = LoadCoefficients(ORVANE_TEST_DATA_DIR "/aio.bin");
    EXPECT_EQ(CountDifferences(shipped, RandomPoints(count, 1), "aio.bin"), 0u);
    EXPECT_EQ(CountDifferences(RandomCoefficients(7), RandomPoints(count, 2), "random"), 0u);
}

// Coefficient sets whose sums or flux factors reach beyond the single-precision range at some
// F10.7: every point marked exactly where EvaluateTec raises EOverflow.
TEST(TecPoints, RandomPointsOverflowWhereEvaluateTecDoes) {
    const CoefficientSet set = RandomCoefficients(8);
    std::vector<LocatedInputs> points = RandomPoints(kSanitizedBuild ? 2'000 : 200'000, 3);
    std::mt19937 random(4);
    for (LocatedInputs& at : points)
        at.f107 = std::ldexp(1.0f, std::uniform_int_distribution<int>(0, 127)(random));
    const std::size_t overflows = std::count_if(
        points.begin(), points.end(), [&](auto& at) { return Reference(set, at).overflow; });
    EXPECT_GT(overflows, points.size() / 4);
    EXPECT_LT(overflows, points.size() * 3 / 4);
    EXPECT_EQ(CountDifferences(set, points, "random, wide F10.7"), 0u);
}

// Counts around the group size: groups padded at the end, and a single point.
TEST(TecPoints, AnyCountGivesEachPointItsOwnValue) {
    const CoefficientSet set = RandomCoefficients(9);
    const std::vector<LocatedInputs> all = RandomPoints(3 * TecPointEvaluator::kGroup + 1, 5);
    for (std::size_t count = 0; count <= all.size(); ++count) {
        const std::vector<LocatedInputs> points(all.begin(), all.begin() + count);
        EXPECT_EQ(CountDifferences(set, points, std::to_string(count) + " points"), 0u);
    }
}

// A point whose flux factor overflows (F10.7 1e36) and one whose sum overflows (F10.7 1e30), in
// the middle of groups: only they fail, with EvaluateTec's exception, and their neighbours keep
// their values.
TEST(TecPoints, AFailingPointInAGroupFailsAloneWithTheExceptionOfEvaluateTec) {
    const CoefficientSet set = FluxPairCoefficients(20000, -30000, 30000);
    std::vector<LocatedInputs> points = RandomPoints(2 * TecPointEvaluator::kGroup + 3, 6);
    points[2].f107 = 1e36f;
    points[TecPointEvaluator::kGroup + 1].f107 = 1e30f;
    EXPECT_THROW(EvaluateTec(set, points[2]), EOverflow);
    EXPECT_THROW(EvaluateTec(set, points[TecPointEvaluator::kGroup + 1]), EOverflow);

    std::vector<PointTec> tec(points.size());
    TecPointEvaluator(set).Evaluate(points, tec);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const bool failing = i == 2 || i == TecPointEvaluator::kGroup + 1;
        EXPECT_EQ(tec[i].overflow, failing) << i;
        if (failing)
            EXPECT_THAT([&] { tec[i].Value(); },
                        testing::ThrowsMessage<EOverflow>(testing::StrEq(EOverflow().Message())));
        else
            EXPECT_TRUE(SameBits(tec[i].Value(), EvaluateTec(set, points[i]))) << i;
    }
}

}  // namespace
}  // namespace orvane
