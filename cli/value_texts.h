// Texts of the values that the map, curve and IONEX commands write.
#pragma once

#include <string>

#include "platform/number_text.h"

namespace orvane::cli {

// TEC in TECU as the window shows it: 15 significant digits (or `digits`, 1 to 17), "." as
// separator.
std::string TecText(long double tec, int digits = kResultTextDigits);

// "fitted for 70 to 250": the F10.7 levels the coefficients were fitted to, for help texts.
std::string FittedF107RangeText();

// Degrees with a hemisphere letter for pictures: "45°N", "33.9°S", "0°".
std::string LatitudeText(float degrees);
std::string LongitudeText(float degrees);

}  // namespace orvane::cli
