/*
 * Builds the display texts for TEC, the fitted F10.7 range and coordinates, with a fixed "." for
 * TEC.
 */
#include "cli/value_texts.h"

#include <cmath>

#include "model/fitted_f107_range.h"
#include "platform/number_text.h"

namespace orvane::cli {

namespace {

std::string Hemisphere(float degrees, const char* positive, const char* negative) {
    // Negative zero compares equal too, so it also gets no letter.
    if (degrees == 0.0f) return "0\u00B0";
    // The letter carries the sign: -33.9 becomes 33.9°S.
    return ShortestFloatText(std::fabs(degrees)) + "\u00B0" + (degrees > 0 ? positive : negative);
}

}  // namespace

std::string TecText(long double tec, int digits) {
    return FormatResultText(tec, '.', digits);
}

std::string FittedF107RangeText() {
    return "fitted for " + ShortestFloatText(kFittedF107Range.low) + " to " +
           ShortestFloatText(kFittedF107Range.high);
}

std::string LatitudeText(float degrees) {
    return Hemisphere(degrees, "N", "S");
}
std::string LongitudeText(float degrees) {
    return Hemisphere(degrees, "E", "W");
}

}  // namespace orvane::cli
