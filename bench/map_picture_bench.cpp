// What the land outlines cost a map picture: parsing the text of the shipped coastline file, and
// painting the 1200 x 660 map with and without them (the PNG encoding is left out).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "plot/coastlines.h"
#include "plot/map_picture.h"
#include "plot/painting_application.h"

namespace orvane {
namespace {

const std::string kCoastlineFile = std::string(ORVANE_BENCH_DATA_DIR) + "/coastlines-110m.txt";

std::string CoastlineText() {
    std::ifstream in(kCoastlineFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_ParseCoastlines(benchmark::State& state) {
    const std::string text = CoastlineText();
    std::size_t points = 0;
    for (auto _ : state) {
        const std::vector<GeoPolyline> lines = ParseCoastlines(text, kCoastlineFile);
        points = 0;
        for (const GeoPolyline& line : lines) points += line.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_ParseCoastlines)->Unit(benchmark::kMicrosecond);

// A 2.5 x 5 degree grid, as the map command's default draws.
LatLonGrid DefaultGrid() {
    LatLonGrid grid;
    for (double lat = 90; lat >= -90; lat -= 2.5) grid.latitudes.push_back(lat);
    for (double lon = -180; lon <= 180; lon += 5) grid.longitudes.push_back(lon);
    for (double lat : grid.latitudes)
        for (double lon : grid.longitudes) grid.values.push_back(30 + 20 * (lat / 90) + lon / 18);
    return grid;
}

void BM_DrawMap(benchmark::State& state) {
    EnsurePaintingApplication();
    const LatLonGrid grid = DefaultGrid();
    MapPictureStyle style;
    style.title = "bench";
    style.valueLabel = "TEC (TECU)";
    if (state.range(0) != 0) style.coastlines = ParseCoastlines(CoastlineText(), kCoastlineFile);
    for (auto _ : state) benchmark::DoNotOptimize(DrawLatLonMap(grid, style));
}
BENCHMARK(BM_DrawMap)->Arg(0)->Arg(1)->ArgName("coastlines")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane
