// Rounding real-valued tables to the int16 file.
#include "fit/quantisation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "fit/axis_bases.h"
#include "fit/grid_evaluation.h"
#include "fit/holdout.h"
#include "fit/model_on_grid.h"
#include "platform/exceptions.h"
#include "support/coefficient_fixture.h"
#include "synthetic_grid.h"

namespace orvane::fit {
namespace {

using orvane::test::TemporaryDirectory;

struct Fixture {
    TemporaryDirectory directory;
    ReferenceGrid grid;
    AxisBases bases;
    std::vector<bool> fitted;
    NormalEquations normal;
    Fixture() {
        test::WriteGridFile(directory / "grid.csv", test::SmallGrid{},
                            test::PositiveTiedCoefficients(2));
        grid = ReadReferenceGrid((directory / "grid.csv").string());
        bases = BuildAxisBases(grid);
        fitted = FittedTimes(grid, 0);
        normal = BuildNormalEquations(grid, bases, fitted);
    }
};

// Tables whose natural sizes differ by many orders of magnitude (and change sign), as the
// gauge freedom of a fit allows: a fixed scale for any one table would overflow int16.
FactorModel LopsidedModel() {
    std::mt19937 generator(9);
    std::uniform_real_distribution<double> spread(-1.0, 1.0);
    FactorModel model;
    const double sizes[] = {3e-4, 2e3, 0.7, 40, 1e-2};  // flux, longitude, latitude, season, UT
    for (std::size_t t = 0; t < kTableCount; ++t)
        for (double& v : model.Of(kTables[t]).reshaped()) v = sizes[t] * (1.5 + spread(generator));
    return model;
}

TEST(Quantise, SharesTheInt16RangeEvenlyAndKeepsTheModel) {
    Fixture f;
    const FactorModel model = LopsidedModel();
    const auto error = [&](const FactorModel& m) {
        return ClampedSquaredError(ModelOnGrid(m, f.grid, f.bases), f.grid, f.fitted);
    };
    const QuantisedTables q = Quantise(model, f.normal, 0, 0, error);
    std::array<double, kTableCount> largest{};
    for (std::size_t t = 0; t < kTableCount; ++t)
        largest[t] = (q.model.Of(kTables[t]).cwiseAbs().maxCoeff() * q.scales[t]);
    for (double l : largest) {
        EXPECT_LE(l, 32767);
        EXPECT_NEAR(l, largest[0], 1.0);
    }
    // Every coefficient is the rounded, scaled table value: nothing wrapped or was clipped.
    const std::vector<double> real = ModelOnGrid(model, f.grid, f.bases);
    const std::vector<double> file = EvaluateOnGrid(q.coefficients, f.grid, 1);
    double scale = 0;
    for (double v : real) scale = std::max(scale, std::fabs(v));
    for (std::size_t i = 0; i < real.size(); ++i)
        ASSERT_NEAR(file[i], std::max(real[i], 0.0), 1e-3 * scale) << i;
}

TEST(Quantise, RecoveryDoesNotLoseAccuracy) {
    Fixture f;
    const auto error = [&](const FactorModel& m) {
        return ClampedSquaredError(ModelOnGrid(m, f.grid, f.bases), f.grid, f.fitted);
    };
    const QuantisedTables q = Quantise(LopsidedModel(), f.normal, 0, 2, error);
    EXPECT_LE(q.squaredError, q.roundedSquaredError);
    EXPECT_DOUBLE_EQ(q.squaredError, error(q.model));
}

TEST(Quantise, RejectsTablesTooLargeForInt16) {
    Fixture f;
    FactorModel model;
    for (Table table : kTables) model.Of(table).setConstant(1e6);
    EXPECT_THROW(Quantise(model, f.normal, 0, 0, [](const FactorModel&) { return 0.0; }),
                 Exception);
}

}  // namespace
}  // namespace orvane::fit
