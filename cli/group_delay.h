// The first-order ionospheric group delay of a signal that crosses a given TEC.
#pragma once

#include <string_view>

#include "model/group_delay.h"

namespace orvane::cli {

// The frequency of a --delay value in Hz: a signal name (L1, L2, L5, E1, E5a, E5b; any case)
// or a number of MHz from 100 to 100000 in the fields' number rules. Anything else raises
// UsageError.
long double ParseDelayFrequency(std::string_view text);

// The delay in metres of a TEC at a frequency (the model's one definition).
using orvane::GroupDelayMetres;

}  // namespace orvane::cli
