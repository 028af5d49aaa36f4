// The tables of `orvane compare` as text for a reader, as CSV and as JSON for programs. The CSV
// columns and JSON fields are documented in the command's help and the README; their names stay.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "cli/comparison_tables.h"
#include "platform/number_text.h"

namespace orvane::cli {

// What the run compared, for the headings and the JSON.
struct ComparisonSettings {
    std::string coefficientFile;
    double maxLatitude = 70;
    std::optional<formats::UtcTime> from, to;
};

// One table per file, then the table of all files together when there are several.
std::string ComparisonText(std::span<const ComparisonTable> files, const ComparisonTable& all,
                           const ComparisonSettings& settings);

// file,group,label,nodes,rms,bias,median_relative_error_percent,relative_excluded,p95_abs_error,
// mean_observed,f107,f107_kind: the rows of every file's table, then, with several files, those of
// the table of all (an empty file field). The statistics with `digits` significant digits.
std::string ComparisonCsv(std::span<const ComparisonTable> files, const ComparisonTable& all,
                          int digits = kResultTextDigits);

// {"coefficients", "max_lat", "from", "to", "files": [table...], "all_files": table}.
std::string ComparisonJson(std::span<const ComparisonTable> files, const ComparisonTable& all,
                           const ComparisonSettings& settings);

// The CSV header of ComparisonCsv.
inline constexpr const char* kComparisonCsvHeader =
    "file,group,label,nodes,rms,bias,median_relative_error_percent,relative_excluded,"
    "p95_abs_error,mean_observed,f107,f107_kind";

}  // namespace orvane::cli
