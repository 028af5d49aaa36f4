#include "cli/ecef_positions.h"

#include <CLI/CLI.hpp>
#include <cfloat>
#include <cmath>
#include <vector>

#include "cli/errors.h"
#include "formats/input_fields.h"
#include "model/line_of_sight.h"
#include "platform/exceptions.h"
#include "platform/float_store.h"
#include "platform/number_text.h"

namespace orvane::cli {

using formats::kDecimalSeparator;

namespace {

constexpr double kMetresPerKm = 1000.0;

std::string Text(double value) {
    return FormatResultText(value, kDecimalSeparator);
}

std::string PositionText(const std::array<double, 3>& given, PositionUnit unit) {
    return Text(given[0]) + "," + Text(given[1]) + "," + Text(given[2]) +
           (unit == PositionUnit::kKilometre ? " km" : " m");
}

}  // namespace

void AddPositionUnitOption(CLI::App& command, std::optional<std::string>& unit) {
    command
        .add_option("--position-unit", unit,
                    "unit of the ECEF coordinates: m (default) or km (as SP3 files give them)")
        ->check(CLI::IsMember({"m", "km"}))
        ->type_name("UNIT");
}

PositionUnit ReadPositionUnit(const std::optional<std::string>& unit) {
    return unit.value_or("m") == "km" ? PositionUnit::kKilometre : PositionUnit::kMetre;
}

std::array<double, 3> EcefPositionM(const std::array<double, 3>& given, PositionUnit unit,
                                    std::string_view what) {
    const double scale = unit == PositionUnit::kKilometre ? kMetresPerKm : 1.0;
    const std::array<double, 3> metres = {given[0] * scale, given[1] * scale, given[2] * scale};
    const double radius = std::hypot(metres[0], metres[1], metres[2]);
    const std::string where = std::string(what) + " position " + PositionText(given, unit) +
                              " is " + Text(radius / kMetresPerKm) + " km from the Earth's centre";
    if (!(radius >= kInsideEarthRadiusM)) {
        throw Exception(
            where + ", inside the Earth" +
            (unit == PositionUnit::kMetre
                 ? ": ECEF coordinates are taken in metres; for kilometres (as SP3 files give "
                   "them) add --position-unit km"
                 : ""));
    }
    if (!(radius <= kFarthestPositionM)) {
        throw Exception(where + ", beyond " + Text(kFarthestPositionM / kMetresPerKm) + " km" +
                        (unit == PositionUnit::kKilometre
                             ? ": --position-unit km takes the coordinates in kilometres; for "
                               "metres leave it out"
                             : ""));
    }
    return metres;
}

double ReadCoordinateField(std::string_view name, std::string_view text) {
    long double value = 0;
    try {
        value = ParseFloatText(text, kDecimalSeparator);
    } catch (const Exception& error) {
        throw Exception(std::string(name) + ": " + error.Message());
    }
    if (!(std::fabs(value) <= DBL_MAX))
        throw Exception(std::string(name) + ": '" + std::string(text) +
                        "' is beyond the double range");
    return static_cast<double>(value);
}

std::array<double, 3> EcefOption(std::string_view option, const std::string& text,
                                 PositionUnit unit, std::string_view what) {
    std::vector<std::string_view> parts;
    std::string_view rest = text;
    for (std::size_t comma; (comma = rest.find(',')) != std::string_view::npos;
         rest.remove_prefix(comma + 1)) {
        parts.push_back(rest.substr(0, comma));
    }
    parts.push_back(rest);
    if (parts.size() != 3) {
        throw UsageError(std::string(option) + ": '" + text +
                         "' is not three coordinates X,Y,Z (ECEF, WGS-84; metres, or km with "
                         "--position-unit km)");
    }
    try {
        return EcefPositionM(
            {ReadCoordinateField(option, parts[0]), ReadCoordinateField(option, parts[1]),
             ReadCoordinateField(option, parts[2])},
            unit, what);
    } catch (const UsageError&) {
        throw;
    } catch (const Exception& error) {
        const std::string message = error.Message();
        throw UsageError(message.starts_with(option) ? message
                                                     : std::string(option) + ": " + message);
    }
}

ReceiverPlace ReceiverOfEcef(const std::array<double, 3>& ecefM) {
    const GeodeticPosition position = GeodeticOfEcef(ecefM);
    return {StoreSingle(position.latitudeDeg), StoreSingle(position.longitudeDeg),
            StoreSingle(position.heightM)};
}

}  // namespace orvane::cli
