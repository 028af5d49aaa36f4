#include "synthetic_grid.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "model/tec_model.h"

namespace orvane::fit::test {

CoefficientSet PositiveTiedCoefficients(uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> profile(2000, 8000), flux(100, 1000);
    const auto value = [&](std::uniform_int_distribution<int>& d) {
        return static_cast<int16_t>(d(generator));
    };
    CoefficientSet set;
    for (auto& row : set.UtTable) {
        for (auto& v : row) v = value(profile);
        row[kUtNodes - 1] = row[0];
    }
    for (auto& bySeason : set.SeasonTable)
        for (auto& row : bySeason) {
            for (auto& v : row) v = value(profile);
            row[kSeasonNodes - 1] = row[0];
        }
    for (auto& bySeason : set.LatitudeTable)
        for (auto& byLatitude : bySeason)
            for (auto& row : byLatitude)
                for (auto& v : row) v = value(profile);
    for (auto& bySeason : set.LongitudeTable)
        for (auto& byLatitude : bySeason)
            for (auto& byLongitude : byLatitude)
                for (auto& row : byLongitude) {
                    for (auto& v : row) v = value(profile);
                    row[kLongitudeNodes - 1] = row[0];
                }
    for (auto& bySeason : set.FluxTable)
        for (auto& byLatitude : bySeason)
            for (auto& byLongitude : byLatitude)
                for (auto& pair : byLongitude)
                    for (auto& v : pair) v = value(flux);
    return set;
}

std::vector<double> WriteGridFile(const std::filesystem::path& file, const SmallGrid& grid,
                                  const CoefficientSet& coefficients, double lowered) {
    std::string text = "lat,lon,ut,month,day,f107,vtec\n";
    std::vector<double> tec;
    for (float f : grid.fluxes)
        for (int m : grid.months)
            for (float h : grid.uts)
                for (float a : grid.latitudes)
                    for (float o : grid.longitudes) {
                        long double value =
                            EvaluateTec(coefficients, LocateInputs({a, o, h, f, m, 15}));
                        if (lowered > 0) value = std::max(0.0L, value - lowered);
                        tec.push_back(static_cast<double>(value));
                        char row[160];
                        std::snprintf(row, sizeof row, "%g,%g,%g,%d,15,%g,%.17Lg\n",
                                      static_cast<double>(a), static_cast<double>(o),
                                      static_cast<double>(h), m, static_cast<double>(f), value);
                        text += row;
                    }
    if (file.extension() == ".gz") {
        gzFile out = gzopen(file.c_str(), "wb");
        if (!out ||
            gzwrite(out, text.data(), static_cast<unsigned>(text.size())) !=
                static_cast<int>(text.size()) ||
            gzclose(out) != Z_OK) {
            throw std::runtime_error("cannot write " + file.string());
        }
    } else {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (!out) throw std::runtime_error("cannot write " + file.string());
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    return tec;
}

FitRunOptions QuickFitOptions(const std::filesystem::path& reference,
                              const std::filesystem::path& output) {
    FitRunOptions options;
    options.reference = reference.string();
    options.output = output.string();
    options.fit.starts = 1;
    options.fit.sweeps = 15;
    options.fit.threads = 1;
    options.holdoutEvery = 0;
    options.recoveryRounds = 1;
    options.column = "vtec";
    options.denseFloorScan = false;
    options.floor = 0;
    return options;
}

}  // namespace orvane::fit::test
