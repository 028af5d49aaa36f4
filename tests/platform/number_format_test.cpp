/*
 * Compares the number formatting helpers with glibc's snprintf, byte for byte, over fixed edge
 * cases and random values. Each test builds a printf format from a digit count, formats the value
 * both ways and requires equal strings. Values() reseeds its generator with the same number on
 * each call, so every format sees the same list and a failure can be repeated. Failing floating
 * point values are reported with %a or %La, which show the exact binary value that a rounded
 * decimal text would hide.
 */
#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace orvane {
namespace {

// The messages and reports were written with snprintf; glibc's conversion is the reference the
// helpers must match byte for byte.
template <typename Value>
std::string Printf(const char* format, Value value) {
    // The longest text here is -DBL_MAX with five decimals: a sign, 309 digits, the point and 5
    // digits, 316 characters. snprintf cuts longer texts silently, so more decimals may need a
    // larger buffer.
    char text[512];
    // Value must be the type the format names, long double for %Lf and long long for %lld, because
    // a variadic call does not convert it.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Boundaries of notation and rounding, and random values over the whole double range.
std::vector<double> Values() {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.5,
                                  0.125,
                                  2.5,
                                  -2.5,
                                  0.0001,
                                  0.00001,
                                  0.000099999949999,
                                  99999.95,
                                  999999.5,
                                  1e15,
                                  1e16,
                                  1e17,
                                  123456789012345678.0,
                                  0.1,
                                  1.0 / 3.0,
                                  2.0 / 3.0,
                                  1.005,
                                  2.675,
                                  9.9999995,
                                  DBL_MIN,
                                  DBL_TRUE_MIN,
                                  DBL_MAX,
                                  -DBL_MAX,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  70.0f,
                                  0.1f,
                                  87.5f};
    std::mt19937_64 random(7);
    // Exponents below about -308 give subnormal values; the upper bound is excluded, which keeps
    // the powers finite.
    std::uniform_real_distribution<double> exponent(-320.0, 308.0);
    // Few of the uniform exponents give values of everyday size, so these add numbers with digits
    // on both sides of the point.
    std::uniform_real_distribution<double> small(-500.0, 500.0);
    for (int i = 0; i < 2000; ++i) {
        values.push_back((i % 2 ? -1 : 1) * std::pow(10.0, exponent(random)));
        values.push_back(small(random));
    }
    return values;
}

TEST(NumberFormat, GeneralTextIsPrintfsGeneralFormat) {
    for (const int digits : {1, 3, 4, 6, 9, 15, 17}) {
        const std::string format = "%." + std::to_string(digits) + "g";
        for (const double value : Values())
            ASSERT_EQ(GeneralText(value, digits), Printf(format.c_str(), value))
                << format << " of " << Printf("%a", value);
    }
    // Without a digit count the helper must use %g's default of six significant digits.
    EXPECT_EQ(GeneralText(0.1), Printf("%g", 0.1));
    EXPECT_EQ(GeneralText(1e20), "1e+20");
}

TEST(NumberFormat, FixedTextsArePrintfsFixedFormat) {
    // Zero decimals brings out ties to even: 0.5 becomes "0" and 2.5 becomes "2".
    for (const int decimals : {0, 1, 2, 3, 4, 5}) {
        const std::string fixed = "%." + std::to_string(decimals) + "f";
        const std::string signedFixed = "%+." + std::to_string(decimals) + "f";
        for (const double value : Values()) {
            ASSERT_EQ(FixedText(value, decimals), Printf(fixed.c_str(), value))
                << fixed << " of " << Printf("%a", value);
            ASSERT_EQ(SignedFixedText(value, decimals), Printf(signedFixed.c_str(), value))
                << signedFixed << " of " << Printf("%a", value);
        }
    }
}

TEST(NumberFormat, ExtendedFixedTextIsPrintfsFixedFormat) {
    // Fractions of a second: halfway cases at the sixth decimal and values just beside them.
    std::vector<long double> fractions = {0.0L,       0.5L,           0.0000005L,   0.0000015L,
                                          0.9999995L, 0.99999949999L, 0.123456789L, 1.0L / 3.0L};
    std::mt19937_64 random(11);
    std::uniform_real_distribution<long double> fraction(0.0L, 1.0L);
    for (int i = 0; i < 2000; ++i) fractions.push_back(fraction(random));
    for (const long double value : fractions)
        ASSERT_EQ(FixedText(value, 6), Printf("%.6Lf", value)) << Printf("%La", value);
}

TEST(NumberFormat, ZeroPaddedTextIsPrintfsZeroPaddedInteger) {
    // LLONG_MIN has no positive counterpart in long long, so it catches code that negates the
    // value before writing its digits.
    const long long values[] = {0,   1,   7,    9,       10,      59,        99,
                                100, 999, 1000, 9999,    10000,   -1,        -7,
                                -10, -99, -100, INT_MAX, INT_MIN, LLONG_MAX, LLONG_MIN};
    // The digit count is a minimum width that includes the minus sign: with 3, -7 gives "-07" and
    // 1000 stays "1000".
    for (const int digits : {1, 2, 3, 4})
        for (const long long value : values)
            ASSERT_EQ(ZeroPaddedText(value, digits),
                      Printf(("%0" + std::to_string(digits) + "lld").c_str(), value))
                << digits << " digits of " << value;
}

}  // namespace
}  // namespace orvane
