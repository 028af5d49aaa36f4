// The six model inputs read from texts by the rules of the window's fields, with "." as the
// decimal separator: floats through ParseFloatText rounded to 32 bits, month and day through
// ParseIntegerText.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/tec_model.h"

namespace orvane::cli {

inline constexpr char kDecimalSeparator = '.';

// A float field: the parsed value rounded to the nearest 32-bit float. Conversion errors and
// the overflow of the rounding are raised as `Exception`s whose message starts with `name`
// ("lat: 'x' is not a valid floating point value", "f107: Floating point overflow").
float ReadFloatField(std::string_view name, std::string_view text);

// An integer field, with errors named the same way.
int32_t ReadIntegerField(std::string_view name, std::string_view text);

// The texts of the six inputs and the names under which errors report them.
struct InputTexts {
    std::string_view latitude, longitude, ut, month, day, f107;
};
struct InputNames {
    std::string_view latitude, longitude, ut, month, day, f107;
};

// Converts the six texts in the window's order (longitude, ut, latitude, f107, month, day), so
// that the first bad field in that order is the one reported.
ModelInputs ReadModelInputs(const InputTexts& texts, const InputNames& names);

}  // namespace orvane::cli
