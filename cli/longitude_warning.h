// The note on stderr for longitudes outside -180 to 180 degrees. The model takes them as the
// window does (its value there continues past the date line and is not that of the same
// meridian within -180 to 180), so the result is kept and the user told once.
#pragma once

#include <cstdint>
#include <string>

namespace orvane::cli {

bool OutsideUsualLongitudes(float longitudeDeg);

// The warning of point (vertical TEC at the longitude) and of slant (the line of sight from it).
std::string PointLongitudeWarning(float longitudeDeg);
std::string SlantLongitudeWarning(float longitudeDeg);

// The warning of a batch, with the number of rows.
std::string BatchLongitudeWarning(uint64_t rows);

}  // namespace orvane::cli
