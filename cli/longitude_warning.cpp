#include "cli/longitude_warning.h"

#include <cmath>

#include "formats/input_fields.h"
#include "platform/number_text.h"

namespace orvane::cli {

using formats::kDecimalSeparator;

namespace {

std::string Text(long double value) {
    return FormatResultText(value, kDecimalSeparator);
}

// The same meridian within -180 to 180 (exact: a shift by 360 of a float below 540 in size).
double SameMeridian(float longitudeDeg) {
    double lon = std::fmod(static_cast<double>(longitudeDeg), 360.0);
    if (lon > 180.0) lon -= 360.0;
    if (lon < -180.0) lon += 360.0;
    return lon;
}

}  // namespace

bool OutsideUsualLongitudes(float longitudeDeg) {
    return !(longitudeDeg >= -180.0f && longitudeDeg <= 180.0f);
}

std::string PointLongitudeWarning(float longitudeDeg) {
    return "warning: --lon " + Text(longitudeDeg) +
           " is outside -180 to 180 degrees: the value is the model's continued past the date "
           "line, as the window gives it, not that of the same meridian " +
           Text(SameMeridian(longitudeDeg));
}

std::string SlantLongitudeWarning(float longitudeDeg) {
    return "warning: --lon " + Text(longitudeDeg) +
           " is outside -180 to 180 degrees: the receiver is taken on the same meridian " +
           Text(SameMeridian(longitudeDeg));
}

std::string BatchLongitudeWarning(uint64_t rows) {
    return "warning: " + std::to_string(rows) + (rows == 1 ? " row has" : " rows have") +
           " a longitude outside -180 to 180 degrees: vertical TEC there is the model's value "
           "continued past the date line, as the window gives it, not that of the same meridian "
           "within -180 to 180 (a line of sight is taken from that meridian)";
}

}  // namespace orvane::cli
