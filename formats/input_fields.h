// Model inputs read from the fields of input files and commands by the rules of the window's
// fields, with "." as the decimal separator: floats through ParseFloatText rounded to 32 bits,
// month and day through ParseIntegerText; and times as ISO 8601 texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/iso_time.h"
#include "model/tec_model.h"

namespace orvane::formats {

inline constexpr char kDecimalSeparator = '.';

// A float field: the parsed value rounded to the nearest 32-bit float. Conversion errors and
// the overflow of the rounding are raised as `Exception`s whose message starts with `name`
// ("lat: 'x' is not a valid floating point value", "f107: Floating point overflow").
float ReadFloatField(std::string_view name, std::string_view text);

// An integer field, with errors named the same way.
int32_t ReadIntegerField(std::string_view name, std::string_view text);

// An ISO 8601 time, spaces around it ignored; raises Exception "NAME: 'TEXT' is not an ISO 8601
// time (...)" otherwise.
UtcTime ReadIsoTimeField(std::string_view name, std::string_view text);

}  // namespace orvane::formats
