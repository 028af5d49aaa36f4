// The result-text formatting as it was first written, on the C library's "%.17Le" conversion: kept
// unchanged as the reference that the faster FormatResultText is tested and measured against.
#include "support/format_reference.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orvane::test {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The 18 significant digits of |value| (> 0, finite), rounded halves to even from the exact
// binary value, and the decimal exponent E of the form 0.d1d2...d18 * 10^E.
struct DecimalDigits {
    char digits[18];
    int exponent;
};

// False for what printf does not write as digits (encodings that are no number).
bool EighteenDigits(long double magnitude, DecimalDigits& result) {
    // "%.17Le" writes d.ddddddddddddddddde[+-]x exactly; the radix character may come from the
    // process locale, so only the digits before "e" are collected.
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.17Le", magnitude);
    if (length <= 0 || length >= static_cast<int>(sizeof buffer)) return false;
    int count = 0;
    int pos = 0;
    for (; pos < length && buffer[pos] != 'e'; ++pos) {
        if (IsDigit(buffer[pos]) && count < 18) result.digits[count++] = buffer[pos];
    }
    if (count != 18 || pos == length || result.digits[0] == '0') return false;
    result.exponent = std::atoi(buffer + pos + 1) + 1;
    return true;
}

// Rounds the 18 digits to kDigits, halves up; returns the number of digits after dropping trailing
// zeros (at least 1) and adjusts the exponent on a carry out of the first digit.
int RoundToDigits(DecimalDigits& d, int kDigits) {
    if (d.digits[kDigits] >= '5') {
        int i = kDigits - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits[0] = '1';
            ++d.exponent;
        }
    }
    int count = kDigits;
    while (count > 1 && d.digits[count - 1] == '0') --count;
    return count;
}

void AppendFixed(std::string& out, const DecimalDigits& d, int count, char separator) {
    const int e = d.exponent;
    if (e > 0) {
        for (int i = 0; i < e; ++i) out += i < count ? d.digits[i] : '0';
        if (count > e) {
            out += separator;
            out.append(d.digits + e, static_cast<std::size_t>(count - e));
        }
    } else {
        out += '0';
        out += separator;
        out.append(static_cast<std::size_t>(-e), '0');
        out.append(d.digits, static_cast<std::size_t>(count));
    }
}

void AppendScientific(std::string& out, const DecimalDigits& d, int count, char separator) {
    out += d.digits[0];
    if (count > 1) {
        out += separator;
        out.append(d.digits + 1, static_cast<std::size_t>(count - 1));
    }
    out += 'E';
    const int power = d.exponent - 1;
    out += std::to_string(power);  // "-" only for negative powers
}

}  // namespace

std::string ReferenceFormatResultText(long double value, char decimalSeparator) {
    return ReferenceFormatResultText(value, decimalSeparator, 15);
}

std::string ReferenceFormatResultText(long double value, char decimalSeparator,
                                      int significantDigits) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    const long double magnitude = std::fabs(value);
    if (magnitude < LDBL_MIN) return "0";  // zeros and values below the normal range

    DecimalDigits digits{};
    if (!EighteenDigits(magnitude, digits)) return "NAN";
    const int count = RoundToDigits(digits, significantDigits);

    std::string out;
    if (value < 0) out += '-';
    if (digits.exponent >= -3 && digits.exponent <= 15) {
        AppendFixed(out, digits, count, decimalSeparator);
    } else {
        AppendScientific(out, digits, count, decimalSeparator);
    }
    return out;
}

}  // namespace orvane::test
