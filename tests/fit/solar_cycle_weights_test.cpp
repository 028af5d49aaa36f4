// Weights of the F10.7 levels from the daily record of the 81-day mean.
#include "fit/solar_cycle_weights.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>

#include "fit/error_statistics.h"
#include "platform/exceptions.h"
#include "support/coefficient_fixture.h"

namespace orvane::fit {
namespace {

using orvane::test::TemporaryDirectory;

struct SharesCase {
    const char* name;
    std::vector<double> means;
    std::vector<double> shares;  // of the levels 70, 120, 220
};

void PrintTo(const SharesCase& c, std::ostream* out) {
    *out << c.name;
}

class LevelSharesOfDays : public ::testing::TestWithParam<SharesCase> {};

TEST_P(LevelSharesOfDays, SplitEachDayBetweenTheLevelsAroundIt) {
    const std::vector<double> shares = LevelShares({70, 120, 220}, GetParam().means);
    ASSERT_EQ(shares.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(shares[i], GetParam().shares[i], 1e-12) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelSharesOfDays,
                         ::testing::Values(SharesCase{"OnALevel", {120}, {0, 1, 0}},
                                           SharesCase{"Between", {80, 195}, {0.4, 0.225, 0.375}},
                                           SharesCase{"BelowTheLowest", {60, 70}, {1, 0, 0}},
                                           SharesCase{"AboveTheHighest", {300, 220}, {0, 0, 1}}));

// The split is that of linear interpolation: the weighted mean of the levels is the days' mean.
TEST(LevelShares, KeepTheMeanOfTheDaysInsideTheLevels) {
    const std::vector<float> levels{70, 80, 95, 120, 145, 170, 195, 220, 250};
    std::vector<double> means;
    for (int day = 0; day < 1000; ++day) means.push_back(70 + 180 * ((day * 37) % 1000) / 1000.0);
    const std::vector<double> shares = LevelShares(levels, means);
    double levelMean = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) levelMean += shares[i] * levels[i];
    EXPECT_NEAR(std::accumulate(shares.begin(), shares.end(), 0.0), 1, 1e-12);
    EXPECT_NEAR(levelMean, std::accumulate(means.begin(), means.end(), 0.0) / 1000, 1e-9);
}

TEST(DailyMeanFlux, ReadsTheEightyOneDayColumn) {
    TemporaryDirectory directory;
    std::ofstream(directory / "f107.csv") << "date,f107,f107_81day,ap\n2000-01-01,130.5,150.25,7\n"
                                             "2000-01-02,128.0,151.0,4\n";
    EXPECT_EQ(ReadDailyMeanFlux((directory / "f107.csv").string()),
              (std::vector<double>{150.25, 151.0}));
}

TEST(DailyMeanFlux, RefusesFaultsNamingTheFileAndTheLine) {
    TemporaryDirectory directory;
    const auto file = directory / "f107.csv";
    const struct {
        const char* rows;
        const char* message;  // after "Daily flux file 'PATH'"
    } cases[] = {
        {"2000-01-02,128.0,-1,4\n", ", line 3: f107_81day value '-1' is not a positive number"},
        {"\"2000-01-02,128.0,151.0,4\n",
         ", line 3: a quoted field is not closed before the end of the input"},
    };
    for (const auto& c : cases) {
        std::ofstream(file) << "date,f107,f107_81day,ap\n2000-01-01,130.5,150.25,7\n" << c.rows;
        EXPECT_THAT([&] { ReadDailyMeanFlux(file.string()); },
                    testing::ThrowsMessage<Exception>(
                        testing::StrEq("Daily flux file '" + file.string() + "'" + c.message)));
    }
}

// Weighted summaries: weights 0 leave points out, equal weights give the plain summary.
TEST(WeightedErrors, AgreeWithThePlainSummaryOfThePointsThatCount) {
    const std::vector<double> model{1, 2, 4, 9, 100}, reference{2, 2, 5, 10, 1};
    const std::vector<std::size_t> points{0, 1, 2, 3, 4};
    const ErrorSummary weighted = SummariseErrors(model, reference, points, {3, 3, 3, 3, 0});
    const ErrorSummary plain = SummariseErrors(model, reference, {0, 1, 2, 3});
    EXPECT_DOUBLE_EQ(weighted.rms, plain.rms);
    EXPECT_DOUBLE_EQ(weighted.bias, plain.bias);
    EXPECT_DOUBLE_EQ(weighted.meanReference, plain.meanReference);
    EXPECT_DOUBLE_EQ(weighted.relative50, plain.relative50);
    EXPECT_DOUBLE_EQ(weighted.relative90, plain.relative90);
}

}  // namespace
}  // namespace orvane::fit
