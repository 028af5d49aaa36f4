#include "model/tec_uncertainty.h"

#include <array>
#include <cmath>

#include "model/fitted_f107_range.h"

namespace orvane {

namespace {

struct TableEntry {
    double at;  // F10.7, or latitude in degrees
    double value;
};

// docs/fit-report.md, "By F10.7": held-out RMS of data/aio.bin against IRI-2020 (TECU).
constexpr std::array<TableEntry, 9> kHeldOutRms{{{70, 2.477},
                                                 {80, 2.287},
                                                 {95, 2.665},
                                                 {120, 3.801},
                                                 {145, 4.518},
                                                 {170, 4.862},
                                                 {195, 6.909},
                                                 {220, 8.053},
                                                 {250, 11.080}}};

static_assert(kHeldOutRms.front().at == kFittedF107Range.low &&
                  kHeldOutRms.back().at == kFittedF107Range.high,
              "the held-out errors are those of the fitted F10.7 levels");

// docs/fit-report.md, "By latitude band": held-out RMS of each band over the weighted RMS of
// all, 4.286 TECU, at the band's middle latitude.
constexpr std::array<TableEntry, 5> kBandRatio{{{-60, 3.663 / 4.286},
                                                {-35, 3.145 / 4.286},
                                                {0, 5.436 / 4.286},
                                                {35, 3.517 / 4.286},
                                                {60, 4.203 / 4.286}}};

// The table's value at `x`, linear between its entries and held beyond them.
template <std::size_t N>
double Interpolated(const std::array<TableEntry, N>& table, double x) {
    if (!(x > table.front().at)) return table.front().value;  // also NaN
    if (x >= table.back().at) return table.back().value;
    std::size_t i = 1;
    while (table[i].at < x) ++i;
    const TableEntry& low = table[i - 1];
    const TableEntry& high = table[i];
    return low.value + (high.value - low.value) * (x - low.at) / (high.at - low.at);
}

}  // namespace

double FitHeldOutRms(double f107, double latitude) {
    return Interpolated(kHeldOutRms, f107) * Interpolated(kBandRatio, latitude);
}

double TecSigmaWithFloor(long double tec, double f107, double latitude,
                         const TecSigmaFloor& floor) {
    const double level = std::isfinite(tec) && tec > 0 ? static_cast<double>(tec) : 0.0;
    const double fit = FitHeldOutRms(f107, latitude);
    const double weather = floor.constant + floor.perTecu * level;
    return std::sqrt(fit * fit + weather * weather);
}

double SlantTecSigma(const SlantTecValues& values, const PiercePoint& pierce, double f107,
                     bool effectiveF107) {
    return pierce.mappingFactor *
           TecSigma(values.vertical, f107, pierce.latitudeDeg, effectiveF107);
}

double TecSigma(long double tec, double f107, double latitude, bool effectiveF107) {
    return TecSigmaWithFloor(tec, f107, latitude,
                             effectiveF107 ? kEffectiveF107Floor : kTableF107Floor);
}

}  // namespace orvane
