// The values of a line of sight that slant and batch give on request (--with): the pierce point,
// the vertical TEC there, the mapping factor, and the elevation and azimuth used. The values are
// those the slant TEC was computed from (model/line_of_sight.h, model/slant_tec.h).
#pragma once

#include <string>
#include <vector>

#include "cli/cli11_forward.h"
#include "model/line_of_sight.h"
#include "model/slant_tec.h"

namespace orvane::cli {

struct SightValues {
    PiercePoint pierce;
    SlantTecValues tec;
    SatelliteDirection direction;
};

struct SightColumns {
    bool pierce = false, vtec = false, mapping = false, elevation = false, azimuth = false;

    bool Any() const { return pierce || vtec || mapping || elevation || azimuth; }
    // pierce_lat, pierce_lon, pierce_vtec, mapping, elevation_used, azimuth_used: those asked for,
    // in this order.
    std::vector<std::string> Names() const;
    // The texts of Names()'s columns, as results are written; the vertical TEC with tecDigits
    // significant digits (--digits), the geometry always with the default count.
    void AppendValues(std::vector<std::string>& texts, const SightValues& values,
                      int tecDigits) const;
};

// --with LIST: pierce, vtec, mapping, elevation, azimuth (comma-separated or repeated).
void AddWithOption(CLI::App& command, std::vector<std::string>& texts);

// UsageError for a name not in the list.
SightColumns ReadWithOption(const std::vector<std::string>& texts);

}  // namespace orvane::cli
