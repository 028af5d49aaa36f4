// The fifteen significant decimal digits of a positive extended-precision value, as the result
// texts write them: the exact binary value rounded to 18 digits (halves to even), then to 15
// (halves up). In one step that is: the value scaled to X in [10^14, 10^15) goes up to the next
// integer when its fraction is at least 0.4995, and down otherwise.
#pragma once

#include <cstdint>

namespace orvane::result_digits {

struct FifteenDigits {
    uint64_t digits;  // 10^14 <= digits < 10^15
    int exponent;     // the value is about digits * 10^(exponent - 14)
};

// The digits of significand * 2^binaryExponent, significand > 0. The scaling by a power of ten
// uses a 128-bit significand of that power rounded down, so X is known to within 2^-73; only
// when its fraction lies that close to 0.4995 does the decision take the exact way below.
FifteenDigits RoundToFifteenDigits(uint64_t significand, int binaryExponent);

// The same with the rounding always decided the exact way below; for tests.
FifteenDigits RoundToFifteenDigitsExactly(uint64_t significand, int binaryExponent);

// The exact decision, in arbitrary-precision integers: whether X = significand *
// 2^binaryExponent * 10^decimalPower, whose integer part is `integerPart`, has a fraction of at
// least 0.4995. Slow; for the rare values next to the boundary, and for tests.
bool FractionReachesRoundingPoint(uint64_t significand, int binaryExponent, int decimalPower,
                                  uint64_t integerPart);

}  // namespace orvane::result_digits
