#include "cli/sight_columns.h"

#include <CLI/CLI.hpp>

#include "cli/errors.h"
#include "formats/input_fields.h"
#include "platform/number_text.h"

namespace orvane::cli {

using formats::kDecimalSeparator;

namespace {

std::string ResultText(long double value) {
    return FormatResultText(value, kDecimalSeparator);
}

}  // namespace

std::vector<std::string> SightColumns::Names() const {
    std::vector<std::string> names;
    if (pierce) {
        names.push_back("pierce_lat");
        names.push_back("pierce_lon");
    }
    if (vtec) names.push_back("pierce_vtec");
    if (mapping) names.push_back("mapping");
    if (elevation) names.push_back("elevation_used");
    if (azimuth) names.push_back("azimuth_used");
    return names;
}

void SightColumns::AppendValues(std::vector<std::string>& texts, const SightValues& values,
                                int tecDigits) const {
    if (pierce) {
        texts.push_back(ResultText(values.pierce.latitudeDeg));
        texts.push_back(ResultText(values.pierce.longitudeDeg));
    }
    if (vtec) texts.push_back(FormatResultText(values.tec.vertical, kDecimalSeparator, tecDigits));
    if (mapping) texts.push_back(ResultText(values.pierce.mappingFactor));
    if (elevation) texts.push_back(ResultText(values.direction.elevationDeg));
    if (azimuth) texts.push_back(ResultText(values.direction.azimuthDeg));
}

void AddWithOption(CLI::App& command, std::vector<std::string>& texts) {
    command
        .add_option("--with", texts,
                    "also the values of the line of sight: pierce (pierce_lat, pierce_lon), vtec "
                    "(pierce_vtec, the vertical TEC there), mapping (the factor M), elevation and "
                    "azimuth (those used), comma-separated")
        ->allow_extra_args(false)
        ->type_name("LIST");
}

SightColumns ReadWithOption(const std::vector<std::string>& texts) {
    SightColumns columns;
    std::vector<std::string> names;
    for (const std::string& text : texts) {
        std::size_t start = 0;
        for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos;
             start = comma + 1) {
            names.push_back(text.substr(start, comma - start));
        }
        names.push_back(text.substr(start));
    }
    for (const std::string& text : names) {
        bool* const chosen = text == "pierce"      ? &columns.pierce
                             : text == "vtec"      ? &columns.vtec
                             : text == "mapping"   ? &columns.mapping
                             : text == "elevation" ? &columns.elevation
                             : text == "azimuth"   ? &columns.azimuth
                                                   : nullptr;
        if (chosen == nullptr) {
            throw UsageError("--with: '" + text +
                             "' is none of pierce, vtec, mapping, elevation, azimuth");
        }
        *chosen = true;
    }
    return columns;
}

}  // namespace orvane::cli
