// The re-weighting towards small relative errors: its weights must stay within (0, 1] for the
// fit's majorise-minimise steps, and must favour points near their reference value.
#include "fit/relative_emphasis.h"

#include <gtest/gtest.h>

namespace orvane::fit {
namespace {

constexpr RelativeEmphasis kEmphasis{
    .strength = 100, .width = 0.1, .floorTec = 10, .firstSweep = 1};

TEST(RelativeEmphasis, IsOffAtStrengthZero) {
    RelativeEmphasis off = kEmphasis;
    off.strength = 0;
    EXPECT_EQ(RelativeEmphasisWeight(3, 40, off), 1);
    EXPECT_EQ(RelativeEmphasisWeight(-2, 1, off), 1);
}

TEST(RelativeEmphasis, WeighsExactLowTecFullyAndHighTecByItsRelativeScale) {
    EXPECT_DOUBLE_EQ(RelativeEmphasisWeight(4, 4, kEmphasis), 1);
    EXPECT_DOUBLE_EQ(RelativeEmphasisWeight(10, 10, kEmphasis), 1);
    // Above the floor the relative error scales as 1 / TEC: g = (10 / 40)^2.
    EXPECT_DOUBLE_EQ(RelativeEmphasisWeight(40, 40, kEmphasis), (1 + 100 * 0.0625) / 101);
}

TEST(RelativeEmphasis, GivesUpOnPointsFarFromTheirReference) {
    // r = 10 / 10 = 1, ten widths away: g = (0.01 / 1.01)^2.
    const double far = RelativeEmphasisWeight(20, 10, kEmphasis);
    EXPECT_NEAR(far, (1 + 100 * (0.01 / 1.01) * (0.01 / 1.01)) / 101, 1e-15);
    EXPECT_LT(far, 1.01 / 101);
    // One width away the weight is a quarter of the emphasis.
    EXPECT_DOUBLE_EQ(RelativeEmphasisWeight(11, 10, kEmphasis), (1 + 100 * 0.25) / 101);
}

TEST(RelativeEmphasis, JudgesANegativeSumAsTheCalculatorsZero) {
    EXPECT_EQ(RelativeEmphasisWeight(-7, 6, kEmphasis), RelativeEmphasisWeight(0, 6, kEmphasis));
}

TEST(RelativeEmphasis, KeepsEveryWeightBetweenItsBounds) {
    const double lowest = 1.0 / (1 + kEmphasis.strength);
    for (double tec : {0.0, 0.5, 3.0, 10.0, 27.0, 120.0})
        for (double model : {-50.0, -1.0, 0.0, 0.4, 2.9, 9.0, 11.0, 30.0, 200.0}) {
            const double weight = RelativeEmphasisWeight(model, tec, kEmphasis);
            EXPECT_GE(weight, lowest) << model << " against " << tec;
            EXPECT_LE(weight, 1) << model << " against " << tec;
        }
}

}  // namespace
}  // namespace orvane::fit
