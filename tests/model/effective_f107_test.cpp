// Effective F10.7: observations made by the model itself at a known F10.7 (one value, one per
// group, a polynomial in a latitude coordinate) give that F10.7 back to float rounding; with
// observations the model cannot match, the fitted value is the least-squares optimum of the
// model's own TEC (found here by a search that evaluates the model, not the lines); observations
// where the model's sum is clamped are dropped; and the faults are refused with their reason.
#include "model/effective_f107.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "model/geomagnetic_field.h"
#include "model/modified_dip_latitude.h"
#include "model/tec_model.h"
#include "platform/exceptions.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

const CoefficientSet& Shipped() {
    static const CoefficientSet set = LoadCoefficients(ORVANE_TEST_DATA_DIR "/aio.bin");
    return set;
}

constexpr float kPublishedF107 = 100.0f;  // the "before" F10.7 of every observation

// Nodes of 10 x 30 degree maps every two hours, |latitude| <= 70.
std::vector<TecObservation> Nodes() {
    std::vector<TecObservation> nodes;
    for (float ut = 0; ut < 24; ut += 2)
        for (float lat = -70; lat <= 70; lat += 10)
            for (float lon = -180; lon <= 180; lon += 30)
                nodes.push_back({ModelInputs{lat, lon, ut, kPublishedF107, 3, 21}, 0.0});
    return nodes;
}

double ModelTec(const CoefficientSet& set, ModelInputs at, double f107) {
    at.f107 = static_cast<float>(f107);
    return static_cast<double>(EvaluateTec(set, LocateInputs(at)));
}

// Observed TEC = the model at F10.7 `truth(i)`, plus `noise(i)`.
std::vector<TecObservation> Observed(const CoefficientSet& set,
                                     const std::function<double(std::size_t)>& truth,
                                     const std::function<double(std::size_t)>& noise = {}) {
    std::vector<TecObservation> nodes = Nodes();
    for (std::size_t i = 0; i < nodes.size(); ++i)
        nodes[i].vtec = ModelTec(set, nodes[i].at, truth(i)) + (noise ? noise(i) : 0.0);
    return nodes;
}

// A deterministic scatter of a few TECU that the model cannot follow.
double Scatter(std::size_t i) {
    return 3.0 * std::sin(0.7 * static_cast<double>(i)) + 1.0;
}

std::size_t UtGroup(const TecObservation& o) {
    return static_cast<std::size_t>(o.at.ut / 2);
}

TEST(EffectiveF107, SingleFormRecoversTheTruth) {
    const std::vector<TecObservation> observed =
        Observed(Shipped(), [](std::size_t) { return 173.25; });
    const EffectiveF107Fit fit = FitSingleEffectiveF107(Shipped(), observed);
    ASSERT_EQ(fit.values.size(), 1u);
    EXPECT_NEAR(fit.values[0], 173.25, 1e-3);
    EXPECT_EQ(fit.dropped, 0u);
    EXPECT_EQ(fit.after.points, observed.size());
    EXPECT_LT(fit.after.rms, 1e-4);
    EXPECT_LT(std::fabs(fit.after.bias), 1e-4);
    EXPECT_GT(fit.before.rms, 1.0);
    EXPECT_LT(fit.before.bias, -1.0);  // the published 100 is below the truth
}

// The objective the fit minimises, with the model's own TEC at each F10.7 (rounded to a float as
// the model takes it).
double SquaredError(const std::vector<TecObservation>& observed, double f107) {
    double sum = 0;
    for (const TecObservation& o : observed) {
        const double d = ModelTec(Shipped(), o.at, f107) - o.vtec;
        sum += d * d;
    }
    return sum;
}

// The model's TEC is linear in F10.7 only up to the rounding of its single-precision stores, which
// makes its squared error ragged at the scale of 1e-5 TECU per point. The value from the lines is
// the optimum of the model itself to within that: its RMS is the least that a search over the
// model's own TEC finds, to 1e-6 TECU.
TEST(EffectiveF107, SingleFormIsTheOptimumOfTheModelItself) {
    const std::vector<TecObservation> observed = Observed(
        Shipped(),
        [](std::size_t i) { return 120.0 + 40.0 * std::cos(0.3 * static_cast<double>(i)); },
        Scatter);
    const EffectiveF107Fit fit = FitSingleEffectiveF107(Shipped(), observed);
    const auto rms = [&](double f107) {
        return std::sqrt(SquaredError(observed, f107) / static_cast<double>(observed.size()));
    };
    // Golden-section search of the model's squared error over the whole range.
    double low = 60, high = 300;
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    for (int step = 0; step < 40; ++step) {
        const double a = high - ratio * (high - low), b = low + ratio * (high - low);
        if (rms(a) < rms(b))
            high = b;
        else
            low = a;
    }
    const double searched = rms((low + high) / 2);
    EXPECT_NEAR(fit.values[0], (low + high) / 2, 0.05);
    EXPECT_LE(rms(fit.values[0]), searched + 1e-6);
    EXPECT_LE(rms(fit.values[0]), std::min(rms(fit.values[0] - 0.05), rms(fit.values[0] + 0.05)));
    EXPECT_NEAR(fit.after.rms, rms(fit.values[0]), 1e-9);
    EXPECT_LT(fit.after.rms, fit.before.rms);
}

TEST(EffectiveF107, GroupFormRecoversOneValuePerGroup) {
    const std::vector<TecObservation> nodes = Nodes();
    std::vector<std::size_t> groups;
    for (const TecObservation& o : nodes) groups.push_back(UtGroup(o));
    const auto truth = [&](std::size_t i) { return 70.0 + 19.5 * static_cast<double>(groups[i]); };
    const std::vector<TecObservation> observed = Observed(Shipped(), truth);

    const EffectiveF107Fit fit = FitGroupEffectiveF107(Shipped(), observed, groups);
    ASSERT_EQ(fit.values.size(), 12u);
    ASSERT_EQ(fit.groupsAfter.size(), 12u);
    ASSERT_EQ(fit.groupsBefore.size(), 12u);
    for (std::size_t g = 0; g < 12; ++g) {
        EXPECT_NEAR(fit.values[g], 70.0 + 19.5 * static_cast<double>(g), 1e-3) << "group " << g;
        EXPECT_EQ(fit.groupsAfter[g].points, observed.size() / 12);
        EXPECT_LT(fit.groupsAfter[g].rms, 1e-4);
    }
    // The published 100 lies between the groups' values: too high early, too low late.
    EXPECT_GT(fit.groupsBefore[0].bias, 0.5);
    EXPECT_LT(fit.groupsBefore[11].bias, -0.5);
    EXPECT_LT(fit.after.rms, 1e-4);
}

// The latitude form in both coordinates the CLI offers: the modified dip latitude and sin(lat).
TEST(EffectiveF107, LatitudeFormRecoversThePolynomial) {
    const std::vector<TecObservation> nodes = Nodes();
    struct Case {
        std::string name;
        std::function<double(const TecObservation&)> coordinate;
        double globeLow, globeHigh;
        std::array<double, 3> truth;
    };
    const double year =
        DecimalYear(std::chrono::year_month_day{std::chrono::year{2017} / 3 / 21}, 0);
    const Case cases[] = {
        {"modip",
         [&](const TecObservation& o) {
             return ModifiedDipLatitudeAt(o.at.latitude, o.at.longitude, year);
         },
         -90,
         90,
         {150.0, 0.3, -0.005}},
        {"sine of the latitude",
         [](const TecObservation& o) { return std::sin(o.at.latitude * std::numbers::pi / 180); },
         -1,
         1,
         {150.0, 40.0, 60.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> basis;
        for (const TecObservation& o : nodes) basis.push_back(c.coordinate(o));
        const std::vector<TecObservation> observed = Observed(
            Shipped(), [&](std::size_t i) { return LatitudeEffectiveF107(c.truth, basis[i]); });
        const EffectiveF107Fit fit = FitLatitudeEffectiveF107(
            Shipped(), observed, basis, c.globeLow, c.globeHigh, LatitudeRangeCheck::Globe);
        ASSERT_EQ(fit.values.size(), 3u);
        const double span = c.globeHigh;
        EXPECT_NEAR(fit.values[0], c.truth[0], 2e-3);
        EXPECT_NEAR(fit.values[1] * span, c.truth[1] * span, 2e-3);
        EXPECT_NEAR(fit.values[2] * span * span, c.truth[2] * span * span, 2e-3);
        EXPECT_LT(fit.after.rms, 1e-4);
        EXPECT_DOUBLE_EQ(fit.globe.basisLow, c.globeLow);
        EXPECT_DOUBLE_EQ(fit.globe.basisHigh, c.globeHigh);
        const auto [low, high] = std::minmax_element(basis.begin(), basis.end());
        EXPECT_DOUBLE_EQ(fit.observed.basisLow, *low);
        EXPECT_DOUBLE_EQ(fit.observed.basisHigh, *high);
        EXPECT_LE(fit.observed.f107High, fit.globe.f107High);
    }
}

// With coefficients from the whole int16 range the term sum is negative at many points. The
// points dropped are exactly those whose sum the model clamps somewhere from F10.7 60 to 300, and
// the others still give the truth.
TEST(EffectiveF107, DropsTheObservationsWhereTheModelIsClamped) {
    const CoefficientSet set = test::RandomCoefficients(7);
    const std::vector<TecObservation> observed = Observed(set, [](std::size_t) { return 200.0; });
    std::size_t clamped = 0;
    for (const TecObservation& o : observed) {
        LocatedInputs at = LocateInputs(o.at);
        at.f107 = 60.0f;
        const float low = SumTecTerms(set, at);
        at.f107 = 300.0f;
        const float high = SumTecTerms(set, at);
        if (low < 0 || high < 0) ++clamped;
    }
    ASSERT_GT(clamped, observed.size() / 10);
    ASSERT_LT(clamped, observed.size() * 9 / 10);

    const EffectiveF107Fit fit = FitSingleEffectiveF107(set, observed);
    EXPECT_EQ(fit.dropped, clamped);
    EXPECT_EQ(fit.after.points, observed.size() - clamped);
    EXPECT_NEAR(fit.values[0], 200.0, 1e-3);
    EXPECT_LT(fit.after.rms, 1e-3 * fit.before.rms);
}

void ExpectError(const std::function<void()>& fit, const std::string& message) {
    EXPECT_THAT(fit, testing::ThrowsMessage<Exception>(testing::HasSubstr(message)));
}

TEST(EffectiveF107, RefusesWhatItCannotFit) {
    const std::vector<TecObservation> nodes =
        Observed(Shipped(), [](std::size_t) { return 150.0; });
    const std::vector<std::size_t> groupZero(nodes.size(), 0);

    std::vector<TecObservation> notANumber = nodes;
    notANumber[4].vtec = std::numeric_limits<double>::quiet_NaN();
    ExpectError([&] { FitSingleEffectiveF107(Shipped(), notANumber); },
                "Observation 5: the observed TEC nan is not a finite number");

    std::vector<TecObservation> outside = nodes;
    outside[2].at.longitude = 600;
    ExpectError([&] { FitSingleEffectiveF107(Shipped(), outside); },
                "Observation 3: Longitude 600 is outside the range the model covers");

    ExpectError([&] { FitSingleEffectiveF107(Shipped(), {}); }, "There are no observations");

    // Every term's flux factor is 180 at any F10.7 when e0 = e1 = 1: nothing to fit.
    const CoefficientSet flat = test::FluxPairCoefficients(1, 1, 1);
    ExpectError([&] { FitSingleEffectiveF107(flat, nodes); },
                "does not change with F10.7 at the observations");

    // All the terms negative: every sum is clamped.
    const CoefficientSet negative = test::FluxPairCoefficients(1, -1, -1);
    ExpectError([&] { FitSingleEffectiveF107(negative, nodes); },
                "None of the 2340 observations is where the model's TEC is linear in F10.7");

    const std::vector<TecObservation> low = Observed(Shipped(), [](std::size_t) { return 40.0; });
    ExpectError([&] { FitSingleEffectiveF107(Shipped(), low); },
                "is outside 60 to 300, the range over which the model is kept positive");
    const std::vector<TecObservation> high = Observed(Shipped(), [](std::size_t) { return 330.0; });
    ExpectError([&] { FitGroupEffectiveF107(Shipped(), high, groupZero); },
                "of group 0 best, 330, is outside 60 to 300");

    ExpectError([&] { FitGroupEffectiveF107(Shipped(), nodes, {}); },
                "one group per observation: 0 for 2340");
    std::vector<std::size_t> gap(nodes.size(), 0);
    gap[0] = 2;
    std::vector<std::size_t> far(nodes.size(), 0);
    far[1] = std::numeric_limits<std::size_t>::max();
    ExpectError([&] { FitGroupEffectiveF107(Shipped(), nodes, far); },
                "is beyond the 2340 observations: groups are numbered from 0");
    std::vector<TecObservation> huge = nodes;
    huge[9].at.f107 = 1e30f;
    ExpectError([&] { FitSingleEffectiveF107(Shipped(), huge); },
                "Observation 10: Floating point overflow");
    ExpectError([&] { FitGroupEffectiveF107(Shipped(), nodes, gap); },
                "Group 1 has no observations");
}

TEST(EffectiveF107, LatitudeFormRefusesWhatItCannotFit) {
    const std::vector<TecObservation> nodes = Nodes();
    std::vector<double> sine;
    for (const TecObservation& o : nodes)
        sine.push_back(std::sin(o.at.latitude * std::numbers::pi / 180));
    const auto fit = [&](const std::vector<TecObservation>& observed,
                         const std::vector<double>& basis, LatitudeRangeCheck check) {
        return FitLatitudeEffectiveF107(Shipped(), observed, basis, -1, 1, check);
    };
    const std::vector<TecObservation> flat150 =
        Observed(Shipped(), [](std::size_t) { return 150.0; });

    ExpectError(
        [&] { fit(flat150, std::vector<double>(nodes.size(), 0.5), LatitudeRangeCheck::Globe); },
        "three or more different values of its latitude coordinate");
    std::vector<double> two(nodes.size(), 0.5);
    for (std::size_t i = 0; i < two.size(); i += 2) two[i] = -0.25;
    ExpectError([&] { fit(flat150, two, LatitudeRangeCheck::Globe); }, "three or more different");
    ExpectError(
        [&] {
            fit(flat150, {0.1, 0.2}, LatitudeRangeCheck::Globe);
        },
        "one coordinate per observation: 2 for 2340");
    std::vector<double> beyond = sine;
    beyond[7] = 1.5;
    ExpectError([&] { fit(flat150, beyond, LatitudeRangeCheck::Globe); },
                "Observation 8: the latitude coordinate 1.5 is outside the globe's range, -1 to 1");
    std::vector<double> nan = sine;
    nan[0] = std::numeric_limits<double>::quiet_NaN();
    ExpectError([&] { fit(flat150, nan, LatitudeRangeCheck::Globe); },
                "Observation 1: the latitude");

    // 100 + 210 sin^2: at most 285 over |latitude| <= 70, 310 at the poles.
    const std::vector<TecObservation> polar =
        Observed(Shipped(), [&](std::size_t i) { return 100.0 + 210.0 * sine[i] * sine[i]; });
    const EffectiveF107Fit observedOnly = fit(polar, sine, LatitudeRangeCheck::Observations);
    EXPECT_NEAR(observedOnly.observed.f107High,
                100.0 + 210.0 * std::pow(std::sin(70 * std::numbers::pi / 180), 2), 1e-2);
    EXPECT_NEAR(observedOnly.globe.f107High, 310.0, 1e-2);
    EXPECT_NEAR(observedOnly.globe.f107Low, 100.0, 1e-2);
    ExpectError([&] { fit(polar, sine, LatitudeRangeCheck::Globe); },
                "runs from 100 to 310 over the globe (the coordinate from -1 to 1), which leaves "
                "60 to 300");
    const std::vector<TecObservation> lowEquator =
        Observed(Shipped(), [&](std::size_t i) { return 50.0 + 210.0 * sine[i] * sine[i]; });
    ExpectError([&] { fit(lowEquator, sine, LatitudeRangeCheck::Observations); },
                "runs from 50 to 235.");
    ExpectError([&] { fit(lowEquator, sine, LatitudeRangeCheck::Observations); },
                "over the observations (the coordinate from -0.939693 to 0.939693)");
}

}  // namespace
}  // namespace orvane
