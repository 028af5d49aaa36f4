// The per-node differences of `orvane compare --output FILE` as CSV:
// time,lat,lon,observed,model,difference[,observed_rms][,file], one row per node compared (each
// meridian once, nodes without an observed value left out), file by file, map by map, north to
// south (as the file's rows run) and west to east. observed_rms is there when a file has RMS maps
// (empty for the files that have none), file when there are several files.
#pragma once

#include <ostream>
#include <span>

#include "cli/ionex_comparison.h"
#include "platform/number_text.h"

namespace orvane::cli {

// Writes the CSV; the rows of each map are formatted on the thread pool (`threads` as for
// RunJobs) and written in order, the TEC columns with `digits` significant digits.
void WriteComparisonNodes(std::ostream& out, std::span<const FileComparison> comparisons,
                          unsigned threads = 0, int digits = kResultTextDigits);

}  // namespace orvane::cli
