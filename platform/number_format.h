// Numbers in messages, reports and table columns, written as printf's "%.Ng" and "%.Nf" write
// them (the same bytes), through {fmt}: no buffer sizes or format strings at the call sites.
// The shortest round-trip text is ShortestFloatText (number_text.h); the result fields' texts,
// whose rounding is exact by design, are FormatResultText.
#pragma once

#include <string>

namespace orvane {

// printf's "%.<significantDigits>g": "0.1", "1e+20", "-0", "inf", "nan". Six digits are printf's
// "%g".
std::string GeneralText(double value, int significantDigits = 6);

// printf's "%.<decimals>f"; SignedFixedText is its "%+.<decimals>f" ("+0.25", "-1.50").
std::string FixedText(double value, int decimals);
std::string FixedText(long double value, int decimals);
std::string SignedFixedText(double value, int decimals);

// printf's "%0<digits>d": at least `digits` characters, zeros after the sign ("07", "-07", "123").
std::string ZeroPaddedText(long long value, int digits);

}  // namespace orvane
