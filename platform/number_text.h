// Conversions between the texts of the input and result fields and numbers, with one character
// as decimal separator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

// A decimal number: blanks (spaces only), an optional sign, digits with at most one decimal
// separator (at least one digit or the separator), an optional exponent ("E" or "e", an optional
// sign, digits taken only while the exponent read so far is below 500; none counts as 0),
// blanks. The value is correctly rounded to extended precision; values below the normal range
// become subnormal or zero without error.
// A text that is not such a number, or whose value overflows extended precision, raises
// EConvertError "'<text>' is not a valid floating point value".
long double ParseFloatText(std::string_view text, char decimalSeparator);

// A 32-bit integer: leading blanks, then an optionally signed decimal number in range, or a
// hexadecimal pattern after "$", "x", "X", "0x" or "0X" of at most 8 significant digits.
// Anything else raises EConvertError "'<text>' is not a valid integer value".
int32_t ParseIntegerText(std::string_view text);

// The general format with 15 significant digits: fixed notation from 0.0001 up to below 1e15,
// scientific notation ("1,5E-7") elsewhere, no trailing zeros, "0" for zero of either sign and
// for values below the normal extended range. The digits are the exact binary value rounded to
// 18 digits (halves to even), then to 15 (halves up). Infinities and NaN, which no calculation
// produces, are written "INF", "-INF" and "NAN".
std::string FormatResultText(long double value, char decimalSeparator);

// The significant digits of the result texts: the window's 15, and the most a text may have.
// Seventeen are enough to tell every double apart.
inline constexpr int kResultTextDigits = 15;
inline constexpr int kMaxResultTextDigits = 17;

// FormatResultText with `significantDigits` (1 to kMaxResultTextDigits) in place of 15, by the
// same rules: the exact binary value rounded to 18 digits (halves to even), then to that many
// (halves up), no trailing zeros, fixed notation from 0.0001 up to below 1e15 whatever the count.
// With 15 it is FormatResultText. Another count raises std::out_of_range.
std::string FormatResultText(long double value, char decimalSeparator, int significantDigits);

// The shortest text that reads back as the same float, "." as separator ("87.5", "-180", "0.1",
// "1e+20"); "0" for zero of either sign.
std::string ShortestFloatText(float value);

}  // namespace orvane
