// The blanks around a field of text: spaces and tabs, which a field written by hand or aligned
// in columns may carry and which are no part of its value.
#pragma once

#include <string_view>

namespace orvane {

// `text` without the spaces and tabs at its start and end.
std::string_view TrimBlanks(std::string_view text);

}  // namespace orvane
