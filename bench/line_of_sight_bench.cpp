// Line-of-sight geometry per call: the pierce point and mapping factor of each mapping, and the
// direction to a satellite from its ECEF position, over a spread of receivers, azimuths and
// elevations. Items per second are calls per second.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "model/line_of_sight.h"

namespace {

// Both benchmarks build their inputs before the timed loop, so only the geometry calls are
// measured. One iteration walks a whole list, hence the item count of iterations times list size.
// The pierce benchmark takes its list from here: 12 azimuths by 10 elevations, 120 sights per
// latitude, horizon and zenith included. Longitude drops 2 degrees per degree of latitude,
// starting at 357.9 for latitude -89, so values above 180 are covered too.
std::vector<orvane::LineOfSight> Sights() {
    std::vector<orvane::LineOfSight> sights;
    for (double lat = -89.0; lat <= 89.0; lat += 17.8)
        for (double az = 0.0; az < 360.0; az += 30.0)
            for (double el = 0.0; el <= 90.0; el += 10.0)
                sights.push_back({lat, 179.9 - 2.0 * lat, 100.0, az, el});
    return sights;
}

void BM_PierceShell(benchmark::State& state) {
    // The argument is the enum's integer value from the registration below, so each mapping is
    // timed in its own run with its own default shell.
    const auto mapping = static_cast<orvane::MappingFunction>(state.range(0));
    const orvane::ShellModel shell = orvane::DefaultShell(mapping);
    const std::vector<orvane::LineOfSight> sights = Sights();
    for (auto _ : state)
        for (const auto& sight : sights)
            benchmark::DoNotOptimize(orvane::PierceShell(sight, shell));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sights.size()));
    state.SetLabel(mapping == orvane::MappingFunction::kSingleLayer ? "slm" : "mslm");
}
BENCHMARK(BM_PierceShell)
    ->Arg(static_cast<int>(orvane::MappingFunction::kSingleLayer))
    ->Arg(static_cast<int>(orvane::MappingFunction::kModifiedSingleLayer));

void BM_DirectionToSatellite(benchmark::State& state) {
    struct Case {
        double lat, lon, height;
        std::array<double, 3> satellite;
    };
    std::vector<Case> cases;
    const double kDeg = std::numbers::pi / 180.0;
    const double orbitRadius = 26560e3;
    for (double lat = -89.0; lat <= 89.0; lat += 17.8)
        for (double lon = -180.0; lon < 180.0; lon += 30.0) {
            // The satellite's meridian lies 0.3 rad, about 17 degrees, east of the receiver's.
            const double satLon = lon * kDeg + 0.3;
            // The distance from the axis stays at orbitRadius while z follows the latitude's sine,
            // keeping satellite and receiver in the same hemisphere: at latitude -89, z is about
            // -0.5 orbitRadius.
            cases.push_back({lat,
                             lon,
                             100.0,
                             {orbitRadius * std::cos(satLon), orbitRadius * std::sin(satLon),
                              orbitRadius * 0.5 * std::sin(lat * kDeg)}});
        }
    for (auto _ : state)
        for (const auto& c : cases)
            benchmark::DoNotOptimize(
                orvane::DirectionToSatellite(c.lat, c.lon, c.height, c.satellite));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cases.size()));
}
BENCHMARK(BM_DirectionToSatellite);

}  // namespace
