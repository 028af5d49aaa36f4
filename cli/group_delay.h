// The first-order ionospheric group delay of a signal that crosses a given TEC.
#pragma once

#include <string_view>

namespace orvane::cli {

// The frequency of a --delay value in Hz: a signal name (L1, L2, L5, E1, E5a, E5b; any case)
// or a number of MHz from 100 to 100000 in the fields' number rules. Anything else raises
// UsageError.
long double ParseDelayFrequency(std::string_view text);

// 40.3 * TEC * 1e16 / f^2 metres for TEC in TECU and f in Hz. A delay beyond the extended
// range raises EOverflow.
long double GroupDelayMetres(long double tecu, long double frequencyHz);

}  // namespace orvane::cli
