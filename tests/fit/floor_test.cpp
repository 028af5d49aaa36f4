// The floor: where the model's smallest value lies, that the fit keeps it, and that the shipped
// coefficient files keep it.
#include "fit/floor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "fit/fit_run.h"
#include "model/tec_model.h"
#include "support/coefficient_fixture.h"
#include "synthetic_grid.h"

namespace orvane::fit {
namespace {

using orvane::test::TemporaryDirectory;

// Positive tied coefficients whose flux pairs have both signs, so that the sum falls with F10.7
// in some terms and rises in others.
CoefficientSet WithMixedFluxSlopes(uint32_t seed, std::mt19937& generator) {
    CoefficientSet set = test::PositiveTiedCoefficients(seed);
    std::uniform_int_distribution<int> flux(-300, 1000);
    for (auto& bySeason : set.FluxTable)
        for (auto& byLatitude : bySeason)
            for (auto& byLongitude : byLatitude)
                for (auto& pair : byLongitude)
                    pair = {static_cast<int16_t>(flux(generator)),
                            static_cast<int16_t>(flux(generator))};
    return set;
}

// The scan looks at the corners only because the term sum is multilinear within a cell: no
// input anywhere in the domain may be lower than the lowest corner.
TEST(FloorScan, NoInputIsBelowTheLowestCorner) {
    for (uint32_t seed : {3u, 8u}) {
        std::mt19937 generator(seed);
        const CoefficientSet set = WithMixedFluxSlopes(seed, generator);
        const FloorScan corners = ScanFloor(set, false, 2);
        std::uniform_real_distribution<float> lat(-90, 90), lon(-180, 180), ut(0, 24),
            f107(60, 300);
        std::uniform_int_distribution<int> month(1, 12), day(1, 28);
        for (int i = 0; i < 20000; ++i) {
            const ModelInputs inputs{lat(generator),  lon(generator),   ut(generator),
                                     f107(generator), month(generator), day(generator)};
            const double tec = static_cast<double>(EvaluateTec(set, LocateInputs(inputs)));
            ASSERT_GE(tec, corners.minimum * (1 - 1e-6)) << "seed " << seed << ", point " << i;
        }
    }
}

// The map of the smallest TEC is exact: at the table's node places its lowest value is the
// corners' lowest, and no time, date or F10.7 at a mapped place is below that place's value.
TEST(SmallestTecMap, IsTheLowestValueOverTimeAndFluxAtEachPlace) {
    std::mt19937 generator(5);
    const CoefficientSet set = WithMixedFluxSlopes(5, generator);
    std::vector<float> latitudes, longitudes;
    for (int lat = 70; lat >= -70; lat -= 5) latitudes.push_back(static_cast<float>(lat));
    for (int lon = -180; lon <= 180; lon += 15) longitudes.push_back(static_cast<float>(lon));
    const SmallestTecMap map = MapSmallestTec(set, latitudes, longitudes, 2);
    ASSERT_EQ(map.values.size(), latitudes.size() * longitudes.size());
    EXPECT_EQ(*std::min_element(map.values.begin(), map.values.end()),
              ScanFloor(set, false, 2).cornerMinimum);
    std::uniform_real_distribution<float> ut(0, 24), f107(60, 300);
    std::uniform_int_distribution<int> month(1, 12), day(1, 28);
    std::uniform_int_distribution<std::size_t> place(0, map.values.size() - 1);
    for (int i = 0; i < 20000; ++i) {
        const std::size_t p = place(generator);
        const ModelInputs inputs{latitudes[p / longitudes.size()],
                                 longitudes[p % longitudes.size()],
                                 ut(generator),
                                 f107(generator),
                                 month(generator),
                                 day(generator)};
        ASSERT_GE(static_cast<double>(EvaluateTec(set, LocateInputs(inputs))),
                  map.values[p] * (1 - 1e-6))
            << "point " << i;
    }
}

// A floor above what the fit gives unasked lifts the whole file to it.
TEST(FloorFit, LiftsTheFileToTheFloorWhereTheFitWouldBeLower) {
    TemporaryDirectory directory;
    // Every table node is a grid point, as in the real reference grid.
    test::SmallGrid grid;
    grid.latitudes.clear();
    for (int lat = -70; lat <= 70; lat += 10) grid.latitudes.push_back(static_cast<float>(lat));
    grid.longitudes.clear();
    for (int lon = -180; lon < 180; lon += 30) grid.longitudes.push_back(static_cast<float>(lon));
    grid.uts.clear();
    for (int ut = 1; ut < 24; ut += 2) grid.uts.push_back(static_cast<float>(ut));
    grid.months = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    test::WriteGridFile(directory / "grid.csv", grid, test::PositiveTiedCoefficients(7), 150);
    FitRunOptions options = test::QuickFitOptions(directory / "grid.csv", directory / "aio.bin");
    // Under the sanitizers, which make the fit and the floor's scans some ten times slower, 6
    // sweeps (enough for the penalty to lift this file) and the scans on four threads.
    options.fit.sweeps = test::kSanitizedBuild ? 6 : 400;
    options.fit.threads = test::kSanitizedBuild ? 4 : 1;
    const double unasked = RunFit(options, nullptr).floorScan.minimum;
    options.floor = 30;
    options.floorMargin = 5;  // 400 sweeps leave the penalty a few TECU short of its aim
    ASSERT_LT(unasked, options.floor);
    const FitRunResult result = RunFit(options, nullptr);
    EXPECT_GE(result.floorScan.minimum, options.floor);
    EXPECT_GE(
        ScanFloor(LoadCoefficients((directory / "aio.bin").string()), false, options.fit.threads)
            .minimum,
        options.floor);
}

// The shipped files: at least 0.5 TECU at every corner, so everywhere.
TEST(ShippedCoefficients, StayAboveTheFloorEverywhere) {
    for (const char* file : {"data/aio.bin", "data/ionosphere-2000km/aio.bin"}) {
        const auto path = std::filesystem::path(ORVANE_SOURCE_DIR) / file;
        const FloorScan scan = ScanFloor(LoadCoefficients(path.string()), false, 2);
        EXPECT_GE(scan.minimum, 0.5)
            << file << " at lat " << scan.where.latitude << ", lon " << scan.where.longitude
            << ", UT " << scan.where.ut << ", month " << scan.where.month << ", F10.7 "
            << scan.where.f107;
    }
}

}  // namespace
}  // namespace orvane::fit
