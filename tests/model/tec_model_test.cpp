#include "model/tec_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/exceptions.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

using test::FluxPairCoefficients;
using test::UniformCoefficients;

ModelInputs DefaultInputs() {
    return {45.0f, 50.0f, 13.75f, 125.3f, 3, 4};
}

// Relative agreement to the 15 significant digits in which results are shown.
void ExpectResult(long double result, long double expected) {
    EXPECT_LE(std::fabs(result - expected), std::fabs(expected) * 5e-15L)
        << static_cast<double>(result);
}

TEST(TecModel, ScaleIsTheDoubleNearestTheNineDigitDecimal) {
    EXPECT_EQ(std::bit_cast<uint64_t>(TecScale), 0x3BF065A8BABA5A4Full);
}

struct SumCase {
    const char* name;
    CoefficientSet coefficients;
    float tecSum;
    long double result;
};

// Each addition of the 120 terms rounds to single precision; the exact sums show it.
TEST(TecModel, TermSumsOfUniformTables) {
    const SumCase cases[] = {
        {"all 1", UniformCoefficients(1), 21600.0f, 1.20000000096e-15L},
        {"all 1, e1 = 0", FluxPairCoefficients(1, 1, 0), 7835.99072265625f, 4.35332818273613e-16L},
        {"all 100", UniformCoefficients(100), 215999810895872.0f, 1.19999895038151e-5L},
        {"negative flux", FluxPairCoefficients(1, -1, -1), -21600.0f, 0.0L},
    };
    const LocatedInputs at = LocateInputs(DefaultInputs());
    for (const auto& c : cases) {
        EXPECT_EQ(SumTecTerms(c.coefficients, at), c.tecSum) << c.name;
        const long double result = EvaluateTec(c.coefficients, at);
        ExpectResult(result, c.result);
        EXPECT_EQ(result, static_cast<long double>(std::fmax(c.tecSum, 0.0f)) * TecScale) << c.name;
    }
}

TEST(TecModel, ClampedSumIsPositiveZero) {
    const long double result =
        EvaluateTec(FluxPairCoefficients(1, -1, -1), LocateInputs(DefaultInputs()));
    EXPECT_EQ(result, 0.0L);
    EXPECT_FALSE(std::signbit(result));
}

// Coefficients that vary along each axis, so that the interpolation and the node choice matter.
CoefficientSet RampCoefficients() {
    CoefficientSet set = UniformCoefficients(1);
    for (auto& row : set.UtTable)
        for (int n = 0; n < kUtNodes; ++n) row[n] = static_cast<int16_t>(10 + n);
    for (auto& bySeason : set.LatitudeTable)
        for (auto& byLatitude : bySeason)
            for (auto& row : byLatitude)
                for (int n = 0; n < kLatitudeNodes; ++n) row[n] = static_cast<int16_t>(100 - 3 * n);
    return set;
}

TEST(TecModel, LatitudeBeyondSeventyEqualsSeventy) {
    const CoefficientSet set = RampCoefficients();
    for (float beyond : {90.0f, 70.5f, -90.0f, -70.25f}) {
        ModelInputs far = DefaultInputs(), edge = DefaultInputs();
        far.latitude = beyond;
        edge.latitude = beyond > 0 ? 70.0f : -70.0f;
        EXPECT_EQ(EvaluateTec(set, LocateInputs(far)), EvaluateTec(set, LocateInputs(edge)))
            << beyond;
    }
}

// At the last UT and latitude nodes the node value itself is the profile; nothing after it is
// read (the sanitizers would see a read past the row).
TEST(TecModel, LastNodesUseTheNodeValueItself) {
    CoefficientSet set = UniformCoefficients(1);
    for (auto& row : set.UtTable) row[12] = 2;
    ModelInputs in = DefaultInputs();
    in.ut = 0.99999994f;
    EXPECT_EQ(SumTecTerms(set, LocateInputs(in)), 43200.0f);
    in.ut = 25.0f;
    EXPECT_EQ(SumTecTerms(set, LocateInputs(in)), 43200.0f);

    CoefficientSet southern = UniformCoefficients(1);
    for (auto& bySeason : southern.LatitudeTable)
        for (auto& byLatitude : bySeason)
            for (auto& row : byLatitude) row[14] = 3;
    in = DefaultInputs();
    in.latitude = -70.0f;
    EXPECT_EQ(SumTecTerms(southern, LocateInputs(in)), 64800.0f);
}

TEST(TecModel, FluxFactorAtTheEndsOfTheLine) {
    // With e0 = 2 and e1 = 3 the flux factor is 180 * e1 at F10.7 60 and 180 * e0 at 240.
    const CoefficientSet set = FluxPairCoefficients(1, 2, 3);
    ModelInputs in = DefaultInputs();
    in.f107 = 60.0f;
    EXPECT_EQ(SumTecTerms(set, LocateInputs(in)), 120.0f * 540.0f);
    in.f107 = 240.0f;
    EXPECT_EQ(SumTecTerms(set, LocateInputs(in)), 120.0f * 360.0f);
}

TEST(TecModel, FluxBeyondTheSingleRangeOverflows) {
    // The most extreme coefficients: every profile 32767, the flux line as steep as it gets.
    const CoefficientSet set = FluxPairCoefficients(32767, 32767, -32768);
    ModelInputs in = DefaultInputs();
    in.f107 = 3e13f;
    EXPECT_GT(EvaluateTec(set, LocateInputs(in)), 0.0L);
    in.f107 = 4e13f;  // the flux factor stays finite; the term sum does not
    EXPECT_THROW(EvaluateTec(set, LocateInputs(in)), EOverflow);
    in.f107 = 3e38f;  // the flux factor overflows where it is stored
    EXPECT_THAT([&] { EvaluateTec(set, LocateInputs(in)); },
                testing::ThrowsMessage<EOverflow>(testing::StrEq("Floating point overflow")));
}

TEST(TecModel, ComputeTecReadsTheFileOnEveryCall) {
    test::TemporaryDirectory directory;
    test::CurrentDirectoryScope inside(directory.Path());
    test::WriteCoefficientFile(directory / "aio.bin", UniformCoefficients(1));
    ExpectResult(ComputeTec(DefaultInputs()), 1.20000000096e-15L);
    test::WriteCoefficientFile(directory / "aio.bin", UniformCoefficients(100));
    ExpectResult(ComputeTec(DefaultInputs()), 1.19999895038151e-5L);
    test::WriteCoefficientFile(directory / "other.bin", UniformCoefficients(1));
    ExpectResult(ComputeTec(DefaultInputs(), (directory / "other.bin").string()),
                 1.20000000096e-15L);
}

TEST(TecModel, ComputeTecWithoutAFileFails) {
    test::TemporaryDirectory directory;
    test::CurrentDirectoryScope inside(directory.Path());
    EXPECT_THAT([] { ComputeTec(DefaultInputs()); },
                testing::ThrowsMessage<Exception>(testing::StrEq(
                    "Cannot open coefficient file 'aio.bin': No such file or directory")));
}

}  // namespace
}  // namespace orvane
