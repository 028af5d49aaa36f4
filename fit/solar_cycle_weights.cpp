#include "fit/solar_cycle_weights.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "formats/csv.h"
#include "formats/csv_header.h"
#include "formats/gzip_input.h"
#include "platform/exceptions.h"

namespace orvane::fit {

namespace {

constexpr std::string_view kMeanColumn = "f107_81day";

// Every day of the years 0001 to 9999 takes about 100 MiB in this format; a file beyond this
// (a small compressed file of blank lines can be one) is refused when the reading reaches it.
constexpr std::size_t kMaxDailyFluxFileBytes = std::size_t{256} << 20;

}  // namespace

std::vector<double> ReadDailyMeanFlux(const std::string& fileName) {
    formats::GzipInputFile file(fileName, "daily flux file", kMaxDailyFluxFileBytes);
    formats::CsvReader reader(file.Stream(), "Daily flux file '" + fileName + "'");
    formats::CsvRecord record;
    const auto fail = [&](const std::string& what) {
        throw Exception("Daily flux file '" + fileName + "', line " +
                        std::to_string(reader.RecordLine() == 0 ? 1 : reader.RecordLine()) + ": " +
                        what);
    };
    if (!reader.ReadRecord(record)) fail("no header line");
    constexpr std::array<std::string_view, 1> kColumns{kMeanColumn};
    std::optional<formats::CsvHeader> header;
    try {
        header.emplace(record, kColumns);
    } catch (const Exception& error) {
        fail(error.Message());
    }
    if (!header->Has(0)) fail("missing column '" + std::string(kMeanColumn) + "'");
    const std::size_t column = header->Position(0);
    std::vector<double> means;
    while (reader.ReadRecord(record)) {
        if (record.FieldCount() == 1 && record.fields[0].empty()) continue;
        if (record.FieldCount() != header->FieldCount())
            fail("expected " + std::to_string(header->FieldCount()) + " values, found " +
                 std::to_string(record.FieldCount()));
        const std::string_view text = record.fields[column];
        double value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
            !(std::isfinite(value) && value > 0))
            fail(std::string(kMeanColumn) + " value '" + std::string(text) +
                 "' is not a positive number");
        means.push_back(value);
    }
    if (means.empty()) throw Exception("Daily flux file '" + fileName + "' has no data rows");
    return means;
}

std::vector<double> LevelShares(const std::vector<float>& levels,
                                const std::vector<double>& means) {
    std::vector<double> shares(levels.size(), 0.0);
    if (levels.empty() || means.empty()) return shares;
    for (double mean : means) {
        const auto above = std::upper_bound(levels.begin(), levels.end(), mean);
        if (above == levels.begin()) {
            shares.front() += 1;
        } else if (above == levels.end()) {
            shares.back() += 1;
        } else {
            const auto upper = static_cast<std::size_t>(above - levels.begin());
            const double low = levels[upper - 1], high = levels[upper];
            const double toUpper = (mean - low) / (high - low);
            shares[upper - 1] += 1 - toUpper;
            shares[upper] += toUpper;
        }
    }
    for (double& share : shares) share /= static_cast<double>(means.size());
    return shares;
}

}  // namespace orvane::fit
