// The first-order ionospheric group delay of a signal that crosses a given TEC.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/group_delay.h"

namespace orvane::cli {

// The frequency of a --delay value in Hz: a signal name (L1, L2, L5, E1, E5a, E5b; any case)
// or a number of MHz from 100 to 100000 in the fields' number rules. Anything else raises
// UsageError.
long double ParseDelayFrequency(std::string_view text);

// A frequency of --delay and the name its column and line carry: the signal's name as listed
// (L1, E5a) or the number of MHz as given followed by "MHz".
struct DelayFrequency {
    std::string name;
    long double hertz = 0;
};

// The frequencies of one or more --delay values, each a single frequency or several joined by
// commas ("L1,L5"), in the order given. UsageError for a text ParseDelayFrequency refuses and
// for a name given twice.
std::vector<DelayFrequency> ParseDelayFrequencies(const std::vector<std::string>& texts);

// The output column of each frequency: "delay_m" for a single one, as before several could be
// given (scripts read that name), else "delay_<name>_m" for each.
std::vector<std::string> DelayColumnNames(const std::vector<DelayFrequency>& frequencies);

// The delay in metres of a TEC at a frequency (the model's one definition).
using orvane::GroupDelayMetres;

}  // namespace orvane::cli
