/*
 * Writes the compared nodes of all files as CSV rows. The optional columns are settled once from
 * all the comparisons, so that the header and the rows of every file agree. The rows of each map
 * are then built as one text by parallel jobs, and the texts are put out in map order, file after
 * file.
 */
#include "cli/comparison_nodes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cli/comparison_tables.h"
#include "cli/value_texts.h"
#include "formats/csv.h"
#include "platform/thread_pool.h"

namespace orvane::cli {

namespace {

// Which optional columns the rows have; the same for all files of one output.
struct NodeColumns {
    bool rms = false;
    bool file = false;
    int digits = kResultTextDigits;  // of the TEC columns
};

std::string MapRows(const FileComparison& comparison, const MapComparison& map,
                    const NodeColumns& columns) {
    const std::string time = EpochLabel(map.epoch) + ',';
    std::string file;
    // The file field with its leading comma is the same for the whole map, so it is built and
    // quoted once.
    if (columns.file) {
        file = ",";
        formats::AppendCsvField(file, comparison.name);
    }
    std::string text;
    for (std::size_t row = 0; row < comparison.latitudes.size(); ++row) {
        const std::string latitude = TecText(comparison.latitudes[row]) + ',';
        for (const std::size_t column : comparison.columns) {
            const std::size_t node = comparison.NodeIndex(row, column);
            const double observed = map.observed[node];
            if (std::isnan(observed)) continue;
            const double model = map.model[node];
            // The difference is taken before rounding, so it may not match the printed columns:
            // with 3 digits, 12.36 and 10.04 print as 12.4 and 10.0, their difference as 2.32.
            text += time + latitude + TecText(comparison.longitudes[column]) + ',' +
                    TecText(observed, columns.digits) + ',' + TecText(model, columns.digits) + ',' +
                    TecText(model - observed, columns.digits);
            if (columns.rms) {
                // The comma is written even without a value, which keeps the file field in its
                // column.
                text += ',';
                if (!map.observedRms.empty() && !std::isnan(map.observedRms[node]))
                    text += TecText(map.observedRms[node], columns.digits);
            }
            text += file + '\n';
        }
    }
    return text;
}

}  // namespace

void WriteComparisonNodes(std::ostream& out, std::span<const FileComparison> comparisons,
                          unsigned threads, int digits) {
    NodeColumns columns;
    columns.digits = digits;
    columns.file = comparisons.size() > 1;
    // The first map stands for its file when RMS values are looked for.
    columns.rms = std::any_of(comparisons.begin(), comparisons.end(), [](const auto& c) {
        return !c.maps.empty() && !c.maps.front().observedRms.empty();
    });
    out << "time,lat,lon,observed,model,difference" << (columns.rms ? ",observed_rms" : "")
        << (columns.file ? ",file" : "") << '\n';
    for (const FileComparison& comparison : comparisons) {
        std::vector<std::string> texts(comparison.maps.size());
        // Each job writes only its own element of texts, so no lock is needed.
        RunJobs(texts.size(), threads, [&](std::size_t i) {
            texts[i] = MapRows(comparison, comparison.maps[i], columns);
        });
        for (const std::string& text : texts) out << text;
    }
}

}  // namespace orvane::cli
