// The shipped coefficient files against their golden vectors. After a deliberate refit, write
// the tables anew with
//   build/release/tests/model/golden_vectors data/aio.bin > tests/model/golden/aio.csv
// (and likewise for every shipped file) and say in the commit why the values changed.
#include "golden_vectors.h"

#include <gtest/gtest.h>

#include <string>

#include "model/coefficients.h"
#include "model/tec_points.h"
#include "platform/number_text.h"

namespace orvane::test {
namespace {

struct ShippedFile {
    const char* coefficients;  // below data/
    const char* golden;        // below tests/model/golden/
};

void PrintTo(const ShippedFile& file, std::ostream* out) {
    *out << file.coefficients;
}

class GoldenVectors : public ::testing::TestWithParam<ShippedFile> {};

TEST_P(GoldenVectors, TheShippedFileGivesItsGoldenResults) {
    const CoefficientSet set =
        LoadCoefficients(std::string(ORVANE_TEST_DATA_DIR "/") + GetParam().coefficients);
    const std::vector<GoldenVector> vectors =
        ReadGoldenVectors(std::string(ORVANE_GOLDEN_DIR "/") + GetParam().golden);
    ASSERT_EQ(vectors.size(), GoldenInputs().size());
    for (const GoldenVector& vector : vectors) {
        const long double tec = EvaluateTec(set, LocateInputs(vector.inputs));
        char exact[64];
        std::snprintf(exact, sizeof exact, "%La", tec);
        EXPECT_EQ(exact, vector.exact) << vector.text;
        EXPECT_EQ(FormatResultText(tec, '.'), vector.text);
    }
}

// All the table's inputs at once through the point groups: the same bits and texts.
TEST_P(GoldenVectors, ThePointGroupsGiveTheGoldenResults) {
    const CoefficientSet set =
        LoadCoefficients(std::string(ORVANE_TEST_DATA_DIR "/") + GetParam().coefficients);
    const std::vector<GoldenVector> vectors =
        ReadGoldenVectors(std::string(ORVANE_GOLDEN_DIR "/") + GetParam().golden);
    std::vector<LocatedInputs> located;
    for (const GoldenVector& vector : vectors) located.push_back(LocateInputs(vector.inputs));
    std::vector<PointTec> tec(located.size());
    TecPointEvaluator(set).Evaluate(located, tec);
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        char exact[64];
        std::snprintf(exact, sizeof exact, "%La", tec[i].Value());
        EXPECT_EQ(exact, vectors[i].exact) << vectors[i].text;
        EXPECT_EQ(FormatResultText(tec[i].Value(), '.'), vectors[i].text);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, GoldenVectors,
                         ::testing::Values(ShippedFile{"aio.bin", "aio.csv"},
                                           ShippedFile{"ionosphere-2000km/aio.bin",
                                                       "ionosphere-2000km.csv"}),
                         [](const auto& info) {
                             std::string name = info.param.golden;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace orvane::test
