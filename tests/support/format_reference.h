// The reference for FormatResultText: the same texts, formed from the C library's correctly
// rounded "%.17Le" conversion. Slow; for tests and benchmarks only.
#pragma once

#include <string>

namespace orvane::testing {

std::string ReferenceFormatResultText(long double value, char decimalSeparator);

}  // namespace orvane::testing
