#include "fit/floor.h"

#include <algorithm>
#include <limits>

#include "platform/thread_pool.h"

namespace orvane::fit {

ReferenceGrid WithFloorLevels(const ReferenceGrid& grid, double target,
                              std::vector<bool>& floorLevels) {
    ReferenceGrid out = grid;
    out.fluxes.clear();
    floorLevels.clear();
    const bool addLow = grid.fluxes.front() > kFloorLowestFlux;
    const bool addHigh = grid.fluxes.back() < kFloorHighestFlux;
    if (addLow) {
        out.fluxes.push_back(kFloorLowestFlux);
        floorLevels.push_back(true);
    }
    for (float f : grid.fluxes) {
        out.fluxes.push_back(f);
        floorLevels.push_back(false);
    }
    if (addHigh) {
        out.fluxes.push_back(kFloorHighestFlux);
        floorLevels.push_back(true);
    }
    const std::size_t levels = grid.fluxes.size(), outLevels = out.fluxes.size();
    const std::size_t first = addLow ? 1 : 0;
    out.tec.assign(grid.Size() / levels * outLevels, 0.0);
    // Straight line through levels a and b, evaluated at f.
    const auto line = [&](const double* tec, std::size_t a, std::size_t b, float f) {
        if (a == b) return tec[a];
        const double fa = grid.fluxes[a], fb = grid.fluxes[b];
        return tec[a] + (tec[b] - tec[a]) * (f - fa) / (fb - fa);
    };
    for (std::size_t series = 0; series < grid.Size() / levels; ++series) {
        const double* tec = &grid.tec[series * levels];
        double* to = &out.tec[series * outLevels];
        std::copy(tec, tec + levels, to + first);
        if (addLow)
            to[0] = std::max(target,
                             line(tec, 0, std::min<std::size_t>(1, levels - 1), kFloorLowestFlux));
        if (addHigh)
            to[outLevels - 1] = std::max(
                target, line(tec, levels >= 2 ? levels - 2 : 0, levels - 1, kFloorHighestFlux));
    }
    return out;
}

namespace {

struct Axes {
    std::vector<float> latitudes, longitudes, uts, fluxes;
    std::vector<MonthDay> dates;
};

Axes CornerAxes() {
    Axes axes;
    for (int n = 0; n < kLatitudeNodes; ++n)
        axes.latitudes.push_back(static_cast<float>(70 - 10 * n));
    for (int n = 0; n < kLongitudeNodes; ++n)
        axes.longitudes.push_back(static_cast<float>(-180 + 30 * n));
    for (int n = 0; n < kUtNodes; ++n) axes.uts.push_back(static_cast<float>(1 + 2 * n));
    for (int month = 1; month <= 12; ++month) axes.dates.push_back({month, 15});
    // The ends are enough (the sum is linear in F10.7); the levels between show that it is.
    for (int f = 60; f <= 300; f += 20) axes.fluxes.push_back(static_cast<float>(f));
    return axes;
}

Axes DenseAxes() {
    Axes axes;
    axes.latitudes = {-90, 90};
    for (int i = 0; i <= 56; ++i) axes.latitudes.push_back(static_cast<float>(-70 + 2.5 * i));
    for (int i = 0; i <= 72; ++i) axes.longitudes.push_back(static_cast<float>(-180 + 5 * i));
    for (int i = 0; i <= 48; ++i) axes.uts.push_back(static_cast<float>(0.5 * i));
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int dayOfYear = 0;
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= days[month - 1]; ++day, ++dayOfYear)
            if (dayOfYear % 3 == 0) axes.dates.push_back({month, day});
    axes.dates.push_back({2, 29});
    axes.fluxes = {kFloorLowestFlux, kFloorHighestFlux};
    return axes;
}

void Scan(const CoefficientSet& c, const Axes& axes, int threads, FloorScan& scan) {
    struct Found {
        double minimum = std::numeric_limits<double>::infinity();
        ModelInputs where;
    };
    std::vector<Found> byLatitude(axes.latitudes.size());
    RunJobs(axes.latitudes.size(), static_cast<unsigned>(threads), [&](std::size_t a) {
        Found& found = byLatitude[a];
        for (float lon : axes.longitudes)
            for (const MonthDay& date : axes.dates)
                for (float ut : axes.uts)
                    for (float f107 : axes.fluxes) {
                        const ModelInputs inputs{axes.latitudes[a], lon,     ut, f107,
                                                 date.month,        date.day};
                        const double tec =
                            static_cast<double>(EvaluateTec(c, LocateInputs(inputs)));
                        if (tec < found.minimum) found = {tec, inputs};
                    }
    });
    // In a fixed order, so that the place reported does not depend on the threads.
    for (const Found& found : byLatitude)
        if (found.minimum < scan.minimum) {
            scan.minimum = found.minimum;
            scan.where = found.where;
        }
    scan.points += axes.latitudes.size() * axes.longitudes.size() * axes.dates.size() *
                   axes.uts.size() * axes.fluxes.size();
}

}  // namespace

FloorScan ScanFloor(const CoefficientSet& coefficients, bool dense, int threads) {
    FloorScan scan;
    scan.minimum = std::numeric_limits<double>::infinity();
    Scan(coefficients, CornerAxes(), threads, scan);
    scan.cornerMinimum = scan.minimum;
    if (dense) Scan(coefficients, DenseAxes(), threads, scan);
    return scan;
}

SmallestTecMap MapSmallestTec(const CoefficientSet& coefficients, std::vector<float> latitudes,
                              std::vector<float> longitudes, int threads) {
    // The tied last nodes (UT 25 h, next mid-January) repeat the first, so they are left out.
    const Axes corners = CornerAxes();
    const std::vector<float> uts(corners.uts.begin(), corners.uts.end() - 1);
    SmallestTecMap map{std::move(latitudes), std::move(longitudes), {}};
    map.values.assign(map.latitudes.size() * map.longitudes.size(),
                      std::numeric_limits<double>::infinity());
    RunJobs(map.latitudes.size(), static_cast<unsigned>(threads), [&](std::size_t a) {
        for (std::size_t o = 0; o < map.longitudes.size(); ++o) {
            double& smallest = map.values[a * map.longitudes.size() + o];
            for (const MonthDay& date : corners.dates)
                for (float ut : uts)
                    for (float f107 : {kFloorLowestFlux, kFloorHighestFlux}) {
                        const ModelInputs inputs{map.latitudes[a], map.longitudes[o], ut, f107,
                                                 date.month,       date.day};
                        smallest = std::min(smallest, static_cast<double>(EvaluateTec(
                                                          coefficients, LocateInputs(inputs))));
                    }
        }
    });
    return map;
}

}  // namespace orvane::fit
