// The C library's array call against one call a point, on one thread and on every core; and the
// global 1 degree grid of grid_bench through orvane_vtec_grid and as points of orvane_vtec_many.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "orvane/orvane.h"

namespace {

struct Points {
    std::vector<double> lat, lon, ut, f107;
    std::vector<int> month, day;
    std::vector<double> tec;

    explicit Points(std::size_t count) : tec(count) {
        std::mt19937 random(1);
        std::uniform_real_distribution<double> latD(-70, 70), lonD(-180, 180), utD(0, 24),
            f107D(70, 250);
        std::uniform_int_distribution<int> monthD(1, 12), dayD(1, 28);
        for (std::size_t i = 0; i < count; ++i) {
            lat.push_back(latD(random));
            lon.push_back(lonD(random));
            ut.push_back(utD(random));
            f107.push_back(f107D(random));
            month.push_back(monthD(random));
            day.push_back(dayD(random));
        }
    }
};

constexpr std::size_t kPoints = 1 << 20;

orvane_coefficients* Shipped() {
    static orvane_coefficients* const coefficients =
        orvane_load(ORVANE_BENCH_DATA_DIR "/aio.bin", nullptr);
    return coefficients;
}

void VtecMany(benchmark::State& state) {
    static Points points(kPoints);
    const auto threads = static_cast<unsigned>(state.range(0));
    constexpr ptrdiff_t d = sizeof(double), i = sizeof(int);
    for (auto _ : state) {
        const int code = orvane_vtec_many(
            Shipped(), kPoints, points.lat.data(), d, points.lon.data(), d, points.ut.data(), d,
            points.month.data(), i, points.day.data(), i, points.f107.data(), d, points.tec.data(),
            d, nullptr, 0, threads, nullptr);
        benchmark::DoNotOptimize(code);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
}
BENCHMARK(VtecMany)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void VtecOneCallAPoint(benchmark::State& state) {
    static Points points(kPoints);
    for (auto _ : state) {
        for (std::size_t k = 0; k < kPoints; ++k) {
            orvane_vtec(Shipped(), points.lat[k], points.lon[k], points.ut[k], points.month[k],
                        points.day[k], points.f107[k], &points.tec[k], nullptr);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPoints));
}
BENCHMARK(VtecOneCallAPoint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The grid of grid_bench: 90 to -90 by 1 degree, -180 to 180 by 1 degree, at 12 UT on March 21
// with F10.7 150.
struct OneDegreeGrid {
    std::vector<double> lat, lon;
    static constexpr double kUt = 12, kF107 = 150;
    static constexpr int kMonth = 3, kDay = 21;
    OneDegreeGrid() {
        for (int i = 0; i <= 180; ++i) lat.push_back(90.0 - i);
        for (int i = 0; i <= 360; ++i) lon.push_back(-180.0 + i);
    }
    std::size_t Count() const { return lat.size() * lon.size(); }
};

void VtecGrid(benchmark::State& state) {
    static const OneDegreeGrid grid;
    std::vector<double> tec(grid.Count());
    const auto threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        const int code = orvane_vtec_grid(Shipped(), grid.lat.size(), grid.lat.data(),
                                          sizeof(double), grid.lon.size(), grid.lon.data(),
                                          sizeof(double), 1, &grid.kUt, 0, grid.kMonth, grid.kDay,
                                          grid.kF107, tec.data(), nullptr, threads, nullptr);
        benchmark::DoNotOptimize(code);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * grid.Count()));
}
BENCHMARK(VtecGrid)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same grid's points row by row, the time inputs repeated with a stride of 0: found to be a
// grid by orvane_vtec_many.
void VtecManyOfAGrid(benchmark::State& state) {
    static const OneDegreeGrid grid;
    std::vector<double> lat, lon, tec(grid.Count());
    for (double la : grid.lat)
        for (double lo : grid.lon) {
            lat.push_back(la);
            lon.push_back(lo);
        }
    const auto threads = static_cast<unsigned>(state.range(0));
    constexpr ptrdiff_t d = sizeof(double);
    for (auto _ : state) {
        const int code = orvane_vtec_many(Shipped(), grid.Count(), lat.data(), d, lon.data(), d,
                                          &grid.kUt, 0, &grid.kMonth, 0, &grid.kDay, 0, &grid.kF107,
                                          0, tec.data(), d, nullptr, 0, threads, nullptr);
        benchmark::DoNotOptimize(code);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * grid.Count()));
}
BENCHMARK(VtecManyOfAGrid)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
