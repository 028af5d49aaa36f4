/*
 * Checks the conversions between numbers and text: long double to result text, text to long
 * double, and text to a 32-bit integer. The floating point tables are written with a comma, and
 * WithSeparator rewrites them so that the same cases run for comma and dot. Refused texts go
 * through ConvertErrorOf, which returns the error's message so that type and wording are checked
 * together. The expected values rely on long double being the 80-bit extended type with a 64-bit
 * mantissa, so the literals need their L suffix: a double would lose digits before the test
 * begins.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "model/tec_model.h"
#include "platform/exceptions.h"
#include "platform/float_store.h"

namespace orvane {
namespace {

// The text with "," replaced by the separator under test.
std::string WithSeparator(std::string text, char separator) {
    // Every comma is replaced, so a text with two separators, such as "12,5,3", still has two
    // afterwards.
    for (char& c : text) {
        if (c == ',') c = separator;
    }
    return text;
}

// Only EConvertError is caught; an exception of another type leaves this function and fails the
// test.
std::string ConvertErrorOf(auto&& convert) {
    try {
        convert();
    } catch (const EConvertError& error) {
        return error.Message();
    }
    // No expected message equals this text, so a conversion that wrongly succeeds shows up as a
    // mismatch.
    return "(no error)";
}

// ---------------------------------------------------------------------------------------------
// FormatResultText

struct FormatCase {
    long double value;
    const char* text;  // with "," as separator
};

class FormatResult : public ::testing::TestWithParam<char> {};

TEST_P(FormatResult, WritesTheGeneralFormatWithFifteenDigits) {
    // Fixed notation runs from 0.0001 up to fifteen integer digits, and the rounded value decides:
    // 999999999999999.5 rounds to a sixteen-digit number and is written 1E15. Trailing zeros are
    // dropped, and the exponent has neither a plus sign nor padding.
    const FormatCase cases[] = {
        {0.0L, "0"},
        {23.4567890123456789L, "23,4567890123457"},
        {100.0L, "100"},
        {12.5L, "12,5"},
        {0.0001L, "0,0001"},
        {0.00001L, "1E-5"},
        {0.000001L, "1E-6"},
        {0.00000015L, "1,5E-7"},
        {999999999999999.0L, "999999999999999"},
        {999999999999999.5L, "1E15"},
        {123456789012345678.0L, "1,23456789012346E17"},
        // Below 0.0001 only after rounding: the carry makes it fixed notation.
        {0.0000999999999999999999L, "0,0001"},
        {1e15L, "1E15"},
        {1e16L, "1E16"},
        {123456789012345.0L, "123456789012345"},
        {1234567890123456.0L, "1,23456789012346E15"},
        {0.001234L, "0,001234"},
        {-12.5L, "-12,5"},
        {-0.00000015L, "-1,5E-7"},
        {1e100L, "1E100"},
        {LDBL_MAX, "1,18973149535723E4932"},
        {LDBL_MIN, "3,36210314311209E-4932"},
    };
    const char separator = GetParam();
    for (const auto& c : cases) {
        // The cast serves only the failure message. LDBL_MIN, for instance, is too small for a
        // double and is shown as 0 there.
        EXPECT_EQ(FormatResultText(c.value, separator), WithSeparator(c.text, separator))
            << static_cast<double>(c.value);
    }
}

TEST_P(FormatResult, WritesTheModelResultsAsTheWindowShowsThem) {
    // The inputs are exact floats, so a difference comes from the scaling or the formatting. The
    // result is proportional to the sum: from 2^70 to 2^71 it doubles from 65,588... to
    // 131,176.... The tail in 1,20000000096E-15 pins down the scale factor itself; a rounder
    // factor would change these digits.
    const struct {
        float tecSum;
        const char* text;
    } cases[] = {
        {0x1p68f, "16,3971058564151"},
        {0x1p70f, "65,5884234256603"},
        {0x1p71f, "131,176846851321"},
        {21600.0f, "1,20000000096E-15"},
        {7835.99072265625f, "4,35332818273613E-16"},
        {215999810895872.0f, "1,19999895038151E-5"},
        {-5.0f, "0"},  // clamped
    };
    const char separator = GetParam();
    for (const auto& c : cases) {
        EXPECT_EQ(FormatResultText(ScaleTecSum(c.tecSum), separator),
                  WithSeparator(c.text, separator))
            << c.tecSum;
    }
}

INSTANTIATE_TEST_SUITE_P(Separators, FormatResult, ::testing::Values(',', '.'));

// The digits are rounded twice: to 18 digits halves to even from the exact binary value, then
// to 15 digits halves up.
TEST(FormatResultText, RoundsToEighteenDigitsThenHalvesUpToFifteen) {
    // 123456789012345.4999 shows both steps: 18 digits make it 123456789012345.500, and that half
    // then goes up to ...346. Rounding once to 15 digits would give ...345, so the two steps
    // cannot be merged.
    const FormatCase cases[] = {
        {123456789012345.5L, "123456789012346"},         // a half goes up ...
        {123456789012344.5L, "123456789012345"},         // ... even from an even digit
        {123456789012345.4999L, "123456789012346"},      // 18 digits: ...345500
        {123456789012345.4994L, "123456789012345"},      // 18 digits: ...345499
        {123456789012345499.5L, "1,23456789012346E17"},  // 18 digits: 499.5 to even is 500
        {123456789012345498.5L, "1,23456789012345E17"},  // 498.5 to even stays 498
        {9.999999999999995L, "10"},                      // carry out of the first digit
        {99999.99999999999L, "100000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatResultText(c.value, ','), c.text) << static_cast<double>(c.value);
    }
}

// LDBL_MIN itself is still written with digits in the table above, and the largest value below it,
// from nextafter, already gives "0". The minus sign is dropped as well, for negative zero and for
// negative subnormals.
TEST(FormatResultText, WritesZeroForZerosAndValuesBelowTheNormalRange) {
    EXPECT_EQ(FormatResultText(-0.0L, ','), "0");
    EXPECT_EQ(FormatResultText(LDBL_MIN / 2, ','), "0");
    EXPECT_EQ(FormatResultText(-LDBL_TRUE_MIN, ','), "0");
    EXPECT_EQ(FormatResultText(std::nextafter(LDBL_MIN, 0.0L), ','), "0");
}

TEST(FormatResultText, NamesValuesThatAreNoNumbers) {
    // HUGE_VALL is infinity, one step beyond LDBL_MAX, which is still written with digits.
    EXPECT_EQ(FormatResultText(HUGE_VALL, ','), "INF");
    EXPECT_EQ(FormatResultText(-HUGE_VALL, ','), "-INF");
    EXPECT_EQ(FormatResultText(std::nanl(""), ','), "NAN");
}

TEST(FormatResultText, DoesNotDependOnTheProcessLocale) {
    // Only the separator argument chooses the decimal point; "C" locale digits are expected even
    // though printf's radix character follows the process locale.
    EXPECT_EQ(FormatResultText(0.5L, ';'), "0;5");
    // The separator argument must reach the scientific form as well as the fixed one.
    EXPECT_EQ(FormatResultText(1.5e-7L, ';'), "1;5E-7");
}

// ---------------------------------------------------------------------------------------------
// ParseFloatText

struct FloatCase {
    const char* text;  // with "," as separator
    long double value;
};

class ParseFloat : public ::testing::TestWithParam<char> {};

TEST_P(ParseFloat, ReadsValidTextsCorrectlyRounded) {
    // Digits may be missing on either side of the separator, or on both, and an exponent mark
    // without digits counts as exponent 0. Above 2^64 neighbouring long doubles are 2 apart: 2^64
    // + 1 lies midway and goes to the even 2^64, while 2^64 + 3 goes to 2^64 + 4. In the long
    // fraction, 76 decimal places bring E4999 down to 1e4923.
    const FloatCase cases[] = {
        {"45,0", 45.0L},
        {" 45,5 ", 45.5L},
        {"5", 5.0L},
        {"5,", 5.0L},
        {",5", 0.5L},
        {",", 0.0L},
        {"+1", 1.0L},
        {"-13,75", -13.75L},
        {"1E", 1.0L},
        {"1e+", 1.0L},
        {"1E-", 1.0L},
        {"1,5e1", 15.0L},
        {"1,5E+1  ", 15.0L},
        {"25E-1", 2.5L},
        {"0,1", 0.1L},
        {"125,3", 125.3L},
        {"1E500", 1e500L},
        {"1E0499", 1e499L},
        {"1E00000000000000005", 1e5L},
        {"1E-4999", 0.0L},  // below the subnormal range: zero without error
        {"1E-4940", 1e-4940L},
        // The exponent stops at 4999, but fraction digits still scale the value down.
        {"0,0000000000000000000000000000000000000000000000000000000000000000000000000001E4999",
         1e4923L},
        {"0,1000000000000000000000000000000000000001", 0.1000000000000000000000000000000000000001L},
        {"18446744073709551617", 18446744073709551617.0L},  // 2^64 + 1: ties to even
        {"18446744073709551619", 18446744073709551620.0L},  // above the half: up
        {"1189731495357231765", 1189731495357231765.0L},
        {"1,18973149535723176502E4932", LDBL_MAX},
    };
    const char separator = GetParam();
    for (const auto& c : cases) {
        const std::string text = WithSeparator(c.text, separator);
        // The comparison is exact, so a result that is wrong in its last bit fails.
        EXPECT_EQ(ParseFloatText(text, separator), c.value) << text;
    }
}

TEST_P(ParseFloat, RejectsTextsThatAreNoNumbers) {
    // Only spaces around the number are skipped, not tabs, and none are allowed inside it. Too
    // large a value is an error, unlike one that is too small: 1E4999 has a permitted exponent but
    // exceeds LDBL_MAX, about 1,19E4932, while 1E5000 already fails on its exponent.
    const char* const cases[] = {"",       "   ",      "+",   "-",   "E5",   ",E5x", "1 000",
                                 "12,5,3", "0x10",     "$10", "- 5", "5 e3", "5e 3", "1E5000",
                                 "1E4999", "1,2E4932", "INF", "NAN", "inf",  "1\t",  "\t1",
                                 "1e1 0",  "1e+-1",    "++1", "1-",  "١",    "5f",   "1E500E1"};
    const char separator = GetParam();
    for (const char* c : cases) {
        const std::string text = WithSeparator(c, separator);
        // The message quotes the text with its outer spaces and with the separator that was
        // actually passed.
        EXPECT_EQ(ConvertErrorOf([&] { ParseFloatText(text, separator); }),
                  "'" + text + "' is not a valid floating point value");
    }
}

INSTANTIATE_TEST_SUITE_P(Separators, ParseFloat, ::testing::Values(',', '.'));

TEST(ParseFloatText, AcceptsOnlyTheGivenSeparator) {
    EXPECT_EQ(ConvertErrorOf([] { ParseFloatText("45.0", ','); }),
              "'45.0' is not a valid floating point value");
    EXPECT_EQ(ConvertErrorOf([] { ParseFloatText("50,0", '.'); }),
              "'50,0' is not a valid floating point value");
    // Grouping marks are refused even when the decimal separator is the right one.
    EXPECT_EQ(ConvertErrorOf([] { ParseFloatText("1.000,5", ','); }),
              "'1.000,5' is not a valid floating point value");
    EXPECT_EQ(ParseFloatText("45.5", '.'), 45.5L);
}

TEST(ParseFloatText, KeepsTheSignOfZero) {
    // Zero and negative zero compare equal, so the sign has to be read with signbit. Even "-,",
    // which has no digits, keeps its minus.
    EXPECT_TRUE(std::signbit(ParseFloatText("-,", ',')));
    EXPECT_TRUE(std::signbit(ParseFloatText("-0E7", ',')));
    EXPECT_FALSE(std::signbit(ParseFloatText(",", ',')));
}

TEST(ParseFloatText, QuotesTheWholeTextUnchangedInTheMessage) {
    // The explicit lengths keep the NUL bytes inside the strings. A parser that stopped at the NUL
    // would accept the second text as 5, and a message built from a C string would lose the rest
    // of the first.
    for (const std::string& text : {std::string("  a,b \0c", 8), std::string("5\0", 2)}) {
        EXPECT_EQ(ConvertErrorOf([&] { ParseFloatText(text, ','); }),
                  "'" + text + "' is not a valid floating point value");
    }
}

// Texts of up to 19 digits with small exponents take a shorter way than long ones; both must
// give the correctly rounded value, as the C library's conversion does.
TEST(ParseFloatText, MatchesTheCLibrarysConversion) {
    // strtold takes its decimal point from the process locale; strtold_l with the "C" locale
    // expects a dot whatever the process has set.
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    ASSERT_NE(c, static_cast<locale_t>(nullptr));
    std::mt19937_64 generator(42);
    // Lengths from 1 to 24 fall on both sides of the 19-digit limit, so both ways are exercised.
    std::uniform_int_distribution<int> digitCount(1, 24), digit(0, 9), exponent(-40, 40),
        choice(0, 3);
    for (int i = 0; i < 200000; ++i) {
        std::string text = choice(generator) == 0 ? "-" : "";
        const int digits = digitCount(generator);
        // A point at 0 gives a text such as ".5"; a point equal to the digit count is not reached
        // by the loop and leaves an integer without a separator.
        const int point = std::uniform_int_distribution<int>(0, digits)(generator);
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + digit(generator));
        }
        // About a quarter of the texts have no exponent part.
        if (choice(generator) != 0) text += "e" + std::to_string(exponent(generator));
        const long double expected = strtold_l(text.c_str(), nullptr, c);
        const long double value = ParseFloatText(text, '.');
        ASSERT_EQ(value, expected) << text;
        // The value comparison cannot tell -0 from 0, which a text such as "-0.0" would need.
        ASSERT_EQ(std::signbit(value), std::signbit(expected)) << text;
    }
    freelocale(c);
}

// A float field: the parsed extended value rounded to 32 bits, ties to even.
TEST(ParseFloatText, RoundsToSingleThroughExtended) {
    // Floats at 2^24 are 2 apart, so 16777217 is a tie and goes to 16777216. Extended values there
    // are about 1.8e-12 apart: adding 1e-12 moves the parsed value one step past the tie and gives
    // 16777218, but 1e-21 is lost while parsing and leaves the tie. Rounding the text directly to
    // a float would give 16777218 in both cases.
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"125,3", 125.30000305175781f},
        {"16777217", 16777216.0f},  // halfway: to even
        {"16777219", 16777220.0f},
        {"16777217,000000000001", 16777218.0f},  // beyond the half in extended precision
        // Closer to the halfway point than extended precision resolves: it stays a tie.
        {"16777217,000000000000000000001", 16777216.0f},
        {"1,000000059604644775390625", 1.0f},  // 1 + 2^-24: to even
        {"1,0000000596046448", 1.00000011920928955078125f},
        {"3,4028235677973366E38", 3.4028234663852886e38f},  // just below the overflow threshold
        {"1E-46", 0.0f},  // below the smallest subnormal: zero without error
        {"1E-45", 1.40129846e-45f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StoreSingle(ParseFloatText(c.text, ',')), c.value) << c.text;
    }
}

TEST(ParseFloatText, ValuesBeyondTheSingleRangeOverflowWhenStored) {
    // The last text is one unit in its final digit above the largest case in the table before, so
    // the two enclose the overflow threshold.
    for (const char* text : {"1E39", "-1E39", "1E500", "3,4028235677973367E38"}) {
        // Parsing stays outside EXPECT_THROW: these texts are valid extended values, and only
        // storing them as single may raise the error.
        const long double value = ParseFloatText(text, ',');
        EXPECT_THROW(StoreSingle(value), EOverflow) << text;
    }
}

// ---------------------------------------------------------------------------------------------
// ParseIntegerText

TEST(ParseIntegerText, ReadsDecimalAndHexadecimalTexts) {
    // Hexadecimal digits after $, x or 0x fill the 32 bits directly, so $80000000 is INT32_MIN and
    // $FFFFFFFF is -1, whereas decimal texts must lie within the signed range. A leading zero
    // alone does not change the base: "012" is 12.
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"3", 3},
        {" 3", 3},
        {"012", 12},
        {"+7", 7},
        {"-7", -7},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"0000000000000000000002147483647", 2147483647},
        {"$C", 12},
        {"x0c", 12},
        {"X0C", 12},
        {"0x0C", 12},
        {"0X0C", 12},
        {"  $10", 16},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"$7fffffff", INT32_MAX},
        {"$00000000000FFFFFFFF", -1},  // leading zeros are free
        {"0x0", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseIntegerText(c.text), c.value) << c.text;
    }
}

TEST(ParseIntegerText, RejectsTextsThatAreNoIntegers) {
    // Unlike the float parser, this one refuses trailing spaces, and a sign may not precede a
    // hexadecimal prefix. $100000000 needs 33 bits. The twenty nines exceed even 64 bits, which
    // catches an accumulator that wraps before its range is checked.
    const char* const cases[] = {
        "",           "   ", "3 ",   "2147483648", "-2147483649", "99999999999999999999",
        "$100000000", "-$1", "+$1",  "3,0",        "3.0",         "1e2",
        "$",          "x",   "0x",   "$G",         "- 3",         "+",
        "-",          "$ 1", "0x-1", "++1",        "3a",          "x$1",
        "0x0x1",      "\t3", "$1 "};
    for (const char* c : cases) {
        EXPECT_EQ(ConvertErrorOf([&] { ParseIntegerText(c); }),
                  std::string("'") + c + "' is not a valid integer value");
    }
}

}  // namespace
}  // namespace orvane
