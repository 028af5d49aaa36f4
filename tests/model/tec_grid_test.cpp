#include "model/tec_grid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

using test::FluxPairCoefficients;
using test::RandomCoefficients;
using test::UniformCoefficients;

// The 80 bits of the extended value; padding bytes are not compared.
bool SameBits(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0;
}

std::vector<float> Steps(float first, float last, float step) {
    std::vector<float> values;
    const int count = static_cast<int>((last - first) / step + 0.5f) + 1;
    for (int i = 0; i < count; ++i) values.push_back(first + static_cast<float>(i) * step);
    return values;
}

// Rows across both clamps and both last nodes, columns at both seam longitudes and beyond them,
// with a column count that leaves the last block of side-by-side sums partly filled.
std::vector<float> EdgeLatitudes() {
    return {90.0f, 87.5f,  70.5f,   70.0f,  69.99f,  45.0f,
            0.0f,  -0.05f, -69.99f, -70.0f, -70.25f, -90.0f};
}
std::vector<float> EdgeLongitudes() {
    return {-209.9f, -200.0f, -180.0f, -179.99f, -0.5f,  0.0f,
            50.0f,   179.9f,  180.0f,  181.0f,   359.5f, 539.0f};
}

// EvaluateTec at every point, and how many points overflowed on the way (their values are left
// out).
struct Reference {
    std::vector<long double> map;
    std::size_t overflows = 0;
};

Reference ReferenceMap(const CoefficientSet& set, const std::vector<float>& lats,
                       const std::vector<float>& lons, float ut, float f107, int32_t month,
                       int32_t day) {
    Reference reference;
    for (float lat : lats)
        for (float lon : lons) {
            try {
                reference.map.push_back(
                    EvaluateTec(set, LocateInputs(ModelInputs{lat, lon, ut, f107, month, day})));
            } catch (const EOverflow&) {
                ++reference.overflows;
            }
        }
    return reference;
}

void ExpectSameMap(const std::vector<long double>& grid, const std::vector<long double>& reference,
                   const std::string& what) {
    ASSERT_EQ(grid.size(), reference.size()) << what;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < grid.size(); ++i)
        if (!SameBits(grid[i], reference[i])) {
            if (++differing <= 3)
                ADD_FAILURE() << what << ": point " << i << " grid " << static_cast<double>(grid[i])
                              << " EvaluateTec " << static_cast<double>(reference[i]);
        }
    EXPECT_EQ(differing, 0u) << what;
}

struct CoefficientCase {
    const char* name;
    CoefficientSet set;
};

std::vector<CoefficientCase> CoefficientCases() {
    return {{"random 1", RandomCoefficients(1)},
            {"random 2", RandomCoefficients(2)},
            {"random 77", RandomCoefficients(77)},
            {"all 1", UniformCoefficients(1)},
            {"all 100", UniformCoefficients(100)},
            {"all -32768", UniformCoefficients(-32768)},
            {"negative flux", FluxPairCoefficients(1, -1, -1)}};
}

struct EpochCase {
    float ut;
    int32_t month;
    int32_t day;
    float f107;
};

// UTs on both sides of the wrap at 1 h (0.99999994 wraps to exactly 25, the last node), the
// extremes of the accepted range, and the season's special January case and both year ends.
const EpochCase kEpochs[] = {
    {0.0f, 3, 21, 150.0f}, {0.99999994f, 1, 1, 125.3f}, {0.999999f, 1, 14, 60.0f},
    {1.0f, 1, 15, 240.0f}, {13.75f, 3, 4, 125.3f},      {23.99f, 12, 31, 300.0f},
    {24.0f, 7, 15, 50.0f}, {25.0f, 13, 14, 70.0f},      {-24.5f, 2, 29, 1000.0f},
};

TEST(TecGrid, EveryPointEqualsEvaluateTecBitForBit) {
    const std::vector<float> lats = EdgeLatitudes(), lons = EdgeLongitudes();
    for (const auto& coefficients : CoefficientCases())
        for (const auto& e : kEpochs) {
            const std::string what = std::string(coefficients.name) + " at UT " +
                                     std::to_string(e.ut) + ", " + std::to_string(e.month) + "/" +
                                     std::to_string(e.day);
            const TecGridEvaluator grid(coefficients.set, lats, lons, e.month, e.day, e.f107);
            const auto reference =
                ReferenceMap(coefficients.set, lats, lons, e.ut, e.f107, e.month, e.day);
            ASSERT_EQ(reference.overflows, 0u) << what;
            ExpectSameMap(grid.EvaluateAt(e.ut, 1), reference.map, what);
        }
}

TEST(TecGrid, GlobalGridsOfTheShippedAndRandomFiles) {
    struct GridCase {
        const char* name;
        CoefficientSet set;
        std::vector<float> lats, lons;
    };
    const GridCase cases[] = {
        {"shipped file, 2.5 x 5", LoadCoefficients(ORVANE_TEST_DATA_DIR "/aio.bin"),
         Steps(87.5f, -87.5f, -2.5f), Steps(-180.0f, 180.0f, 5.0f)},
        {"random 5, 1 x 1", RandomCoefficients(5), Steps(-90.0f, 90.0f, 1.0f),
         Steps(-180.0f, 180.0f, 1.0f)},
        {"random 6, 0.7 x 3.3", RandomCoefficients(6), Steps(-80.0f, 80.5f, 0.7f),
         Steps(-181.5f, 185.0f, 3.3f)},
    };
    const float uts[] = {0.0f, 7.25f, 23.5f};
    for (const auto& c : cases) {
        const TecGridEvaluator grid(c.set, c.lats, c.lons, 6, 21, 180.0f);
        for (std::size_t i = 0; i < std::size(uts); ++i) {
            const auto reference = ReferenceMap(c.set, c.lats, c.lons, uts[i], 180.0f, 6, 21);
            ASSERT_EQ(reference.overflows, 0u);
            ExpectSameMap(grid.EvaluateAt(uts[i], 4), reference.map,
                          std::string(c.name) + " UT " + std::to_string(uts[i]));
        }
    }
}

TEST(TecGrid, ResultDoesNotDependOnTheThreadCount) {
    const CoefficientSet set = RandomCoefficients(9);
    auto build = [&](unsigned threads) {
        return TecGridEvaluator(set, Steps(-90.0f, 90.0f, 2.0f), Steps(-180.0f, 180.0f, 2.0f), 10,
                                3, 95.0f, threads);
    };
    const std::vector<long double> single = build(1).EvaluateAt(5.5f, 1);
    for (unsigned threads : {2u, 7u, 0u, 200u}) {
        ExpectSameMap(build(threads).EvaluateAt(5.5f, threads), single,
                      std::to_string(threads) + " threads");
    }
}

// Far outside the labelled flux range a term sum exceeds single precision at some points and not
// at others: the grid must then fail as EvaluateTec fails there, not give a number.
TEST(TecGrid, OverflowAtAnyPointRaisesAsEvaluateTecDoes) {
    const std::vector<float> lats = Steps(-90.0f, 90.0f, 15.0f),
                             lons = Steps(-180.0f, 180.0f, 15.0f);
    struct OverflowCase {
        const char* name;
        CoefficientSet set;
        float f107;
    };
    const OverflowCase cases[] = {
        {"extreme, f107 3e13", FluxPairCoefficients(32767, 32767, -32768), 3e13f},
        {"extreme, f107 4e13", FluxPairCoefficients(32767, 32767, -32768), 4e13f},
        {"random, f107 1e15", RandomCoefficients(3), 1e15f},
        {"random, f107 1.5e16 (a few points overflow)", RandomCoefficients(3), 1.5e16f},
        {"random, f107 -1e16 (some points overflow)", RandomCoefficients(4), -1e16f},
    };
    bool sawPartialOverflow = false;
    for (const auto& c : cases) {
        const auto reference = ReferenceMap(c.set, lats, lons, 12.0f, c.f107, 4, 1);
        sawPartialOverflow |= reference.overflows > 0 && !reference.map.empty();
        const TecGridEvaluator grid(c.set, lats, lons, 4, 1, c.f107);
        for (unsigned threads : {1u, 5u}) {
            if (reference.overflows == 0) {
                ExpectSameMap(grid.EvaluateAt(12.0f, threads), reference.map, c.name);
            } else {
                EXPECT_THROW(grid.EvaluateAt(12.0f, threads), EOverflow)
                    << c.name << ", " << threads << " threads";
            }
        }
    }
    EXPECT_TRUE(sawPartialOverflow) << "no case overflows at some points only";
}

TEST(TecGrid, FluxFactorBeyondSinglePrecisionFailsAtOnce) {
    EXPECT_THROW(
        TecGridEvaluator(FluxPairCoefficients(1, 32767, -32768), {0.0f}, {0.0f}, 3, 4, 3e38f),
        EOverflow);
}

// The map a row tile at a time, the tiles taken last first: each tile's rows are those of
// EvaluateAt, and a tile fails with EOverflow exactly when one of its points overflows.
TEST(TecGrid, RowTilesGiveTheMapsRowsAndTheirOverflows) {
    struct TileCase {
        const char* name;
        CoefficientSet set;
        std::vector<float> lats, lons;
        float f107;
    };
    const TileCase cases[] = {
        {"edges, random 1", RandomCoefficients(1), EdgeLatitudes(), EdgeLongitudes(), 125.3f},
        {"shipped file, 2.5 x 5", LoadCoefficients(ORVANE_TEST_DATA_DIR "/aio.bin"),
         Steps(90.0f, -90.0f, -2.5f), Steps(-180.0f, 180.0f, 5.0f), 150.0f},
        {"one row, one column", RandomCoefficients(2), {12.5f}, {-33.0f}, 80.0f},
        {"random 6, 0.7 x 3.3", RandomCoefficients(6), Steps(-80.0f, 80.5f, 0.7f),
         Steps(-181.5f, 185.0f, 3.3f), 180.0f},
        {"some points overflow", RandomCoefficients(3), Steps(-90.0f, 90.0f, 5.0f),
         Steps(-180.0f, 180.0f, 15.0f), 1.5e16f},
    };
    bool sawFailingAndGoodTiles = false;
    for (const auto& c : cases) {
        const TecGridEvaluator grid(c.set, c.lats, c.lons, 4, 1, c.f107);
        const TecGridEvaluator::RowTiles tiles = grid.RowTilesAt(12.0f);
        const std::size_t columns = c.lons.size();
        std::size_t rowsSeen = 0, failed = 0;
        for (std::size_t tile = tiles.Count(); tile-- > 0;) {
            const std::size_t firstRow = tile * TecGridEvaluator::kTileRows;
            const std::vector<float> tileLats(
                c.lats.begin() + static_cast<long>(firstRow),
                c.lats.begin() + static_cast<long>(firstRow + tiles.RowCount(tile)));
            const auto reference = ReferenceMap(c.set, tileLats, c.lons, 12.0f, c.f107, 4, 1);
            std::vector<long double> rows(tiles.RowCount(tile) * columns);
            rowsSeen += tiles.RowCount(tile);
            const std::string what = std::string(c.name) + ", tile " + std::to_string(tile);
            if (reference.overflows > 0) {
                EXPECT_THROW(tiles.Evaluate(tile, rows.data()), EOverflow) << what;
                ++failed;
            } else {
                tiles.Evaluate(tile, rows.data());
                ExpectSameMap(rows, reference.map, what);
            }
        }
        EXPECT_EQ(rowsSeen, c.lats.size()) << c.name;
        sawFailingAndGoodTiles |= failed > 0 && failed < tiles.Count();
    }
    EXPECT_TRUE(sawFailingAndGoodTiles) << "no case overflows in some tiles only";
}

TEST(TecGrid, InputsOutsideTheModelRangeAreRejected) {
    const CoefficientSet set = UniformCoefficients(1);
    EXPECT_THROW(TecGridEvaluator(set, {0.0f}, {0.0f, 540.0f}, 3, 4, 150.0f), Exception);
    EXPECT_THROW(TecGridEvaluator(set, {0.0f}, {0.0f}, 14, 4, 150.0f), Exception);
    const TecGridEvaluator grid(set, {0.0f}, {0.0f}, 3, 4, 150.0f);
    EXPECT_THROW(grid.EvaluateAt(25.5f), Exception);
}

TEST(TecGrid, ProgressCountsUpToTheWholeMap) {
    const TecGridEvaluator grid(UniformCoefficients(1), Steps(-60.0f, 60.0f, 1.0f),
                                Steps(-180.0f, 180.0f, 1.0f), 3, 4, 150.0f);
    std::vector<std::size_t> seen;
    std::size_t parts = 0;
    grid.EvaluateAt(3.0f, 4, [&](std::size_t done, std::size_t total) {
        parts = total;
        seen.push_back(done);
    });
    ASSERT_GT(parts, 1u);
    ASSERT_EQ(seen.size(), parts);
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i + 1);
}

}  // namespace
}  // namespace orvane
