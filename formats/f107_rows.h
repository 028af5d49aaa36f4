// What the two readers of F10.7 tables share: errors that name the table and the line, and the
// checked reading of a flux and of an Ap value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/csv.h"

namespace orvane::formats {

// "F10.7 table 'NAME' line N: MESSAGE" (no line part for line 0).
[[noreturn]] void ThrowF107TableError(const std::string& name, std::size_t line,
                                      const std::string& message);

// A positive, finite flux rounded as an F10.7 input; raises Exception "COLUMN: ..." otherwise.
float ParseFlux(std::string_view text, std::string_view column);

// An Ap value: nothing for an empty field, else a whole number; raises "COLUMN: ..." otherwise.
std::optional<int32_t> ParseAp(std::string_view text, std::string_view column);

}  // namespace orvane::formats
