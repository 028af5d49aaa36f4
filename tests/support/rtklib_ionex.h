// RTKLIB's reading and interpolation of IONEX files, for the tests that compare with it: the maps
// that readtec() reads from a file, and the vertical TEC and RMS that iontec() gives straight up.
#pragma once

#include <string>
#include <vector>

#include "formats/iso_time.h"
#include "support/rtklib_reference.h"

namespace orvane::test {

// RTKLIB's navigation data after readtec() of the file (plain or gzip-compressed: RTKLIB reads
// plain text, so a compressed file is first written out plain), read once a run and kept.
const nav_t* RtklibIonexMaps(const std::string& file);

// The same after one readtec() of several files, as a user loads consecutive days: RTKLIB reads
// every file that a wildcard names and keeps one map of each epoch (of two files that share one,
// it keeps either silently).
const nav_t* RtklibIonexMaps(const std::vector<std::string>& files);

struct RtklibValue {
    bool ok = false;
    double tec = 0, rms = 0;  // TECU
};

// The maps' TEC and RMS at a place and moment as iontec() gives them for a line of sight
// straight up (see rtklib_reference.h for where it does not interpolate).
RtklibValue RtklibZenith(const nav_t* nav, const formats::UtcTime& time, double latitude,
                         double longitude, bool sunFixed = false);

}  // namespace orvane::test
