// The reference for FormatResultText: the same texts, formed from the C library's correctly
// rounded "%.17Le" conversion, with 15 significant digits or another count from 1 to 17. Slow; for
// tests and benchmarks only.
#pragma once

#include <string>

namespace orvane::test {

std::string ReferenceFormatResultText(long double value, char decimalSeparator);
std::string ReferenceFormatResultText(long double value, char decimalSeparator,
                                      int significantDigits);

}  // namespace orvane::test
