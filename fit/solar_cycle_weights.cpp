#include "fit/solar_cycle_weights.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "fit/regular_gzip_file.h"
#include "platform/exceptions.h"

namespace orvane::fit {

namespace {

constexpr std::string_view kMeanColumn = "f107_81day";

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t comma = line.find(',');
        fields.push_back(line.substr(0, comma));
        if (comma == std::string_view::npos) return fields;
        line.remove_prefix(comma + 1);
    }
}

bool NextLine(gzFile file, std::string& line) {
    line.clear();
    char buffer[4096];
    while (gzgets(file, buffer, sizeof buffer)) {
        line += buffer;
        if (line.back() == '\n') break;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return !line.empty() || !gzeof(file);
}

}  // namespace

std::vector<double> ReadDailyMeanFlux(const std::string& fileName) {
    gzFile file = OpenRegularGzipFile(fileName, "daily flux file");
    const auto fail = [&](long line, const std::string& what) {
        gzclose(file);
        throw Exception("Daily flux file '" + fileName + "', line " + std::to_string(line) + ": " +
                        what);
    };
    std::string line;
    long number = 1;
    if (!NextLine(file, line)) fail(1, "no header line");
    const auto header = Fields(line);
    const auto found = std::find(header.begin(), header.end(), kMeanColumn);
    if (found == header.end()) fail(1, "missing column '" + std::string(kMeanColumn) + "'");
    const auto column = static_cast<std::size_t>(found - header.begin());
    std::vector<double> means;
    while (NextLine(file, line)) {
        ++number;
        if (line.empty()) continue;
        const auto fields = Fields(line);
        if (fields.size() != header.size())
            fail(number, "expected " + std::to_string(header.size()) + " values, found " +
                             std::to_string(fields.size()));
        const std::string_view text = fields[column];
        double value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
            !(std::isfinite(value) && value > 0))
            fail(number, std::string(kMeanColumn) + " value '" + std::string(text) +
                             "' is not a positive number");
        means.push_back(value);
    }
    int error = Z_OK;
    const char* message = gzerror(file, &error);
    if (error != Z_OK && error != Z_STREAM_END)
        fail(number, std::string("cannot read: ") + message);
    gzclose(file);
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
