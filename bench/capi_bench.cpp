// The C library's array calls against one call a point, on one thread and on every core: vertical
// TEC, slant TEC, the time inputs of POSIX times and F10.7 of dates; and the global 1 degree grid
// of grid_bench through orvane_vtec_grid and as points of orvane_vtec_many.
#include <benchmark/benchmark.h>

#include <cstdint>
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

constexpr std::size_t kLines = 1 << 18;

// Lines of sight from receivers on the points, along random directions above the horizon.
struct Sights {
    Points at{kLines};
    std::vector<double> height = std::vector<double>(kLines, 100), azimuth, elevation;
    std::vector<double> vtec = std::vector<double>(kLines), pierceLat = vtec, pierceLon = vtec;

    Sights() {
        std::mt19937 random(2);
        std::uniform_real_distribution<double> azimuthD(0, 360), elevationD(5, 90);
        for (std::size_t k = 0; k < kLines; ++k) {
            azimuth.push_back(azimuthD(random));
            elevation.push_back(elevationD(random));
        }
    }
};

void SlantMany(benchmark::State& state) {
    static Sights s;
    const auto threads = static_cast<unsigned>(state.range(0));
    constexpr ptrdiff_t d = sizeof(double), i = sizeof(int);
    const orvane_sight_arrays sights{s.at.lat.data(),  d, s.at.lon.data(),   d, s.height.data(), d,
                                     s.at.ut.data(),   d, s.at.month.data(), i, s.at.day.data(), i,
                                     s.at.f107.data(), d};
    const orvane_slant_arrays results{
        s.at.tec.data(),    d, s.vtec.data(), d, s.pierceLat.data(), d,
        s.pierceLon.data(), d, nullptr,       0};
    for (auto _ : state) {
        const int code =
            orvane_slant_many(Shipped(), kLines, &sights, s.azimuth.data(), d, s.elevation.data(),
                              d, nullptr, &results, threads, nullptr);
        benchmark::DoNotOptimize(code);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kLines));
}
BENCHMARK(SlantMany)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void SlantOneCallALine(benchmark::State& state) {
    static Sights s;
    for (auto _ : state) {
        for (std::size_t k = 0; k < kLines; ++k) {
            const orvane_receiver receiver{s.at.lat[k], s.at.lon[k], s.height[k]};
            orvane_slant(Shipped(), &receiver, s.azimuth[k], s.elevation[k], nullptr, s.at.ut[k],
                         s.at.month[k], s.at.day[k], s.at.f107[k], &s.at.tec[k], &s.vtec[k],
                         &s.pierceLat[k], &s.pierceLon[k], nullptr);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kLines));
}
BENCHMARK(SlantOneCallALine)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr std::size_t kDates = 1 << 20;

// Moments every 97 s from 1960 on, and their outputs.
struct Moments {
    std::vector<int64_t> seconds;
    std::vector<int32_t> nanoseconds = std::vector<int32_t>(kDates, 250'000'000);
    std::vector<int> year = std::vector<int>(kDates), month = year, day = year;
    std::vector<double> ut = std::vector<double>(kDates);

    Moments() {
        for (std::size_t k = 0; k < kDates; ++k)
            seconds.push_back(-315619200 + static_cast<int64_t>(k) * 97);
    }
};

void TimeInputsMany(benchmark::State& state) {
    static Moments m;
    const auto threads = static_cast<unsigned>(state.range(0));
    constexpr ptrdiff_t i = sizeof(int);
    for (auto _ : state) {
        const int code = orvane_time_inputs_many(
            kDates, m.seconds.data(), sizeof(int64_t), m.nanoseconds.data(), sizeof(int32_t),
            m.year.data(), i, m.month.data(), i, m.day.data(), i, m.ut.data(), sizeof(double),
            nullptr, 0, threads, nullptr);
        benchmark::DoNotOptimize(code);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kDates));
}
BENCHMARK(TimeInputsMany)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void TimeInputsOneCallAMoment(benchmark::State& state) {
    static Moments m;
    for (auto _ : state) {
        for (std::size_t k = 0; k < kDates; ++k) {
            orvane_time time;
            orvane_time_inputs(m.seconds[k], m.nanoseconds[k], &time, nullptr);
            m.ut[k] = time.ut_h;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kDates));
}
BENCHMARK(TimeInputsOneCallAMoment)->Unit(benchmark::kMillisecond)->UseRealTime();

orvane_f107_table* ShippedTable() {
    static orvane_f107_table* const table =
        orvane_f107_load(ORVANE_BENCH_DATA_DIR "/f107_daily.csv.gz", nullptr);
    return table;
}

void F107LookupMany(benchmark::State& state) {
    static Moments m;  // their dates
    const auto threads = static_cast<unsigned>(state.range(0));
    orvane_time_inputs_many(kDates, m.seconds.data(), sizeof(int64_t), m.nanoseconds.data(),
                            sizeof(int32_t), m.year.data(), sizeof(int), m.month.data(),
                            sizeof(int), m.day.data(), sizeof(int), m.ut.data(), sizeof(double),
                            nullptr, 0, 0, nullptr);
    constexpr ptrdiff_t i = sizeof(int);
    for (auto _ : state) {
        const int code = orvane_f107_lookup_many(
            ShippedTable(), kDates, m.year.data(), i, m.month.data(), i, m.day.data(), i,
            ORVANE_F107_MEAN_81DAY, 0, m.ut.data(), sizeof(double), nullptr, 0, nullptr, 0, nullptr,
            0, threads, nullptr);
        benchmark::DoNotOptimize(code);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kDates));
}
BENCHMARK(F107LookupMany)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
