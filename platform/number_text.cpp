#include "platform/number_text.h"

#include <locale.h>

#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/exceptions.h"

namespace orvane {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    return pos;
}

[[noreturn]] void RaiseInvalidFloat(std::string_view text) {
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

[[noreturn]] void RaiseInvalidInteger(std::string_view text) {
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

// The pieces of a float text that passed the grammar check.
struct FloatTextParts {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    bool negativeExponent = false;
    int exponent = 0;  // at most 4999: no digit is taken once it has reached 500
};

constexpr int kExponentDigitLimit = 500;

std::string_view TakeDigits(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    return text.substr(start, pos - start);
}

// Checks the grammar; false when the text is no float text.
bool SplitFloatText(std::string_view text, char decimalSeparator, FloatTextParts& parts) {
    std::size_t pos = SkipBlanks(text, 0);
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        parts.negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t mantissaStart = pos;
    parts.integerDigits = TakeDigits(text, pos);
    if (pos < text.size() && text[pos] == decimalSeparator) {
        ++pos;
        parts.fractionDigits = TakeDigits(text, pos);
    }
    if (pos == mantissaStart) return false;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            parts.negativeExponent = text[pos] == '-';
            ++pos;
        }
        while (pos < text.size() && IsDigit(text[pos]) && parts.exponent < kExponentDigitLimit) {
            parts.exponent = parts.exponent * 10 + (text[pos] - '0');
            ++pos;
        }
    }
    pos = SkipBlanks(text, pos);
    return pos == text.size();
}

// The "C" locale, so that the conversion never depends on the process locale.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Keeps every floating-point fault quiet for its lifetime and restores the environment after.
class QuietFloatingPoint {
public:
    QuietFloatingPoint() { std::feholdexcept(&saved_); }
    ~QuietFloatingPoint() { std::fesetenv(&saved_); }
    QuietFloatingPoint(const QuietFloatingPoint&) = delete;
    QuietFloatingPoint& operator=(const QuietFloatingPoint&) = delete;

private:
    std::fenv_t saved_;
};

// Short texts: at most 19 significant digits form an integer that extended precision holds
// exactly, and 10^0 ... 10^27 are exact too, so one multiplication or division rounds the value
// once, correctly. False when the text does not fit.
bool ConvertShortFloatParts(const FloatTextParts& parts, long double& value) {
    static constexpr long double kPowersOfTen[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                                   1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                                   1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L,
                                                   1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
    constexpr int kMaxPower = 27;
    constexpr int kMaxDigits = 19;

    uint64_t mantissa = 0;
    int significantDigits = 0;
    for (const std::string_view digits : {parts.integerDigits, parts.fractionDigits}) {
        for (const char c : digits) {
            if (significantDigits == 0 && c == '0') continue;  // leading zeros
            if (++significantDigits > kMaxDigits) return false;
            mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
        }
    }
    const int power = (parts.negativeExponent ? -parts.exponent : parts.exponent) -
                      static_cast<int>(parts.fractionDigits.size());
    if (power < -kMaxPower || power > kMaxPower) return false;
    long double magnitude = static_cast<long double>(mantissa);
    magnitude = power >= 0 ? magnitude * kPowersOfTen[power] : magnitude / kPowersOfTen[-power];
    value = parts.negative ? -magnitude : magnitude;
    return true;
}

// Correctly rounded conversion of the checked parts; infinity when the value overflows.
long double ConvertFloatParts(const FloatTextParts& parts) {
    long double value = 0;
    if (ConvertShortFloatParts(parts, value)) return value;

    std::string normalised;
    normalised.reserve(parts.integerDigits.size() + parts.fractionDigits.size() + 12);
    if (parts.negative) normalised += '-';
    normalised += parts.integerDigits.empty() ? std::string_view("0") : parts.integerDigits;
    normalised += '.';
    normalised += parts.fractionDigits.empty() ? std::string_view("0") : parts.fractionDigits;
    normalised += 'e';
    if (parts.negativeExponent) normalised += '-';
    normalised += std::to_string(parts.exponent);

    QuietFloatingPoint quiet;
    return strtold_l(normalised.c_str(), nullptr, CLocale());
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

// Rounds the 18 digits to 15, halves up; returns the number of digits after dropping trailing
// zeros (at least 1) and adjusts the exponent on a carry out of the first digit.
int RoundToFifteenDigits(DecimalDigits& d) {
    constexpr int kDigits = 15;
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

long double ParseFloatText(std::string_view text, char decimalSeparator) {
    FloatTextParts parts;
    if (!SplitFloatText(text, decimalSeparator, parts)) RaiseInvalidFloat(text);
    const long double value = ConvertFloatParts(parts);
    if (std::isinf(value)) RaiseInvalidFloat(text);
    return value;
}

int32_t ParseIntegerText(std::string_view text) {
    std::size_t pos = SkipBlanks(text, 0);
    const std::string_view rest = text.substr(pos);
    std::size_t hexStart = 0;
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        hexStart = 1;
    } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
        hexStart = 2;
    }
    if (hexStart != 0) {
        const std::string_view digits = rest.substr(hexStart);
        if (digits.empty()) RaiseInvalidInteger(text);
        uint32_t pattern = 0;
        int significant = 0;
        for (const char c : digits) {
            const int value = HexDigitValue(c);
            if (value < 0) RaiseInvalidInteger(text);
            if (significant > 0 || value != 0) ++significant;
            if (significant > 8) RaiseInvalidInteger(text);
            pattern = (pattern << 4) | static_cast<uint32_t>(value);
        }
        return static_cast<int32_t>(pattern);  // the 32-bit pattern read as a signed value
    }

    bool negative = false;
    std::string_view digits = rest;
    if (digits.starts_with('+') || digits.starts_with('-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) RaiseInvalidInteger(text);
    constexpr int64_t kLimit = int64_t{1} << 31;  // magnitude of the most negative value
    int64_t magnitude = 0;
    for (const char c : digits) {
        if (!IsDigit(c)) RaiseInvalidInteger(text);
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > kLimit) RaiseInvalidInteger(text);
    }
    if (!negative && magnitude == kLimit) RaiseInvalidInteger(text);
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

std::string FormatResultText(long double value, char decimalSeparator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    const long double magnitude = std::fabs(value);
    if (magnitude < LDBL_MIN) return "0";  // zeros and values below the normal range

    DecimalDigits digits{};
    if (!EighteenDigits(magnitude, digits)) return "NAN";
    const int count = RoundToFifteenDigits(digits);

    std::string out;
    if (value < 0) out += '-';
    if (digits.exponent >= -3 && digits.exponent <= 15) {
        AppendFixed(out, digits, count, decimalSeparator);
    } else {
        AppendScientific(out, digits, count, decimalSeparator);
    }
    return out;
}

}  // namespace orvane
