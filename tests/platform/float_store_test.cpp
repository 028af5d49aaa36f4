#include "platform/float_store.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/exceptions.h"

namespace orvane {
namespace {

// The check of stores made in x87 code finds an infinity anywhere in a block, of either sign,
// and lets the largest and the smallest values through.
TEST(CheckSingleStores, RaisesOnAnInfinityAnywhereInTheBlock) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        float block[4];
        bool overflow;
    } cases[] = {
        {"finite values", {0.0f, -0.0f, 1.5f, -2.5e30f}, false},
        {"the largest floats", {FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX}, false},
        {"subnormals", {FLT_TRUE_MIN, -FLT_TRUE_MIN, FLT_MIN / 2, 0.0f}, false},
        {"infinity first", {kInfinity, 1.0f, 2.0f, 3.0f}, true},
        {"minus infinity last", {1.0f, 2.0f, 3.0f, -kInfinity}, true},
    };
    for (const auto& c : cases) {
        if (c.overflow) {
            EXPECT_THROW(CheckSingleStores(c.block, 4), EOverflow) << c.name;
        } else {
            EXPECT_NO_THROW(CheckSingleStores(c.block, 4)) << c.name;
        }
    }
}

}  // namespace
}  // namespace orvane
