#include "platform/number_text.h"

#include <locale.h>

#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/exceptions.h"
#include "platform/result_digits.h"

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

// The significand and binary exponent of a finite value of at least LDBL_MIN in magnitude, from its
// encoding: |value| = significand * 2^exponent. An exponent field of zero with the integer bit
// set (a pseudo-denormal: no arithmetic makes one, but it compares as a normal value) is written
// as the C library's conversion writes it: as the denormal of the other 63 bits, or as LDBL_MIN
// when they are all zero.
struct BinaryValue {
    uint64_t significand;
    int exponent;
};

BinaryValue DecodeExtended(long double value) {
    static_assert(sizeof(long double) >= 10);
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof bytes);
    uint64_t significand = 0;
    uint16_t signAndExponent = 0;
    std::memcpy(&significand, bytes, sizeof significand);
    std::memcpy(&signAndExponent, bytes + sizeof significand, sizeof signAndExponent);
    constexpr int kBias = 16383, kFractionBits = 63;
    constexpr uint64_t kIntegerBit = uint64_t{1} << kFractionBits;
    const int exponentField = signAndExponent & 0x7fff;
    if (exponentField != 0) return {significand, exponentField - kBias - kFractionBits};
    const uint64_t fraction = significand & ~kIntegerBit;
    return {fraction != 0 ? fraction : kIntegerBit, 1 - kBias - kFractionBits};
}

// The digits of a 15-digit number, most significant first, two at a time.
void WriteFifteenDigits(uint64_t number, char* out) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    for (int i = 13; i > 0; i -= 2) {
        const auto pair = static_cast<std::size_t>(number % 100) * 2;
        number /= 100;
        out[i] = kPairs[pair];
        out[i + 1] = kPairs[pair + 1];
    }
    out[0] = static_cast<char>('0' + number);
}

// Writes the digits with the decimal exponent `power` (value = d.ddd * 10^power) in fixed notation.
char* WriteFixed(char* out, const char* digits, int count, int power, char separator) {
    if (power >= 0) {
        const int integerDigits = power + 1;
        for (int i = 0; i < integerDigits; ++i) *out++ = i < count ? digits[i] : '0';
        if (count > integerDigits) {
            *out++ = separator;
            for (int i = integerDigits; i < count; ++i) *out++ = digits[i];
        }
        return out;
    }
    *out++ = '0';
    *out++ = separator;
    for (int i = 1; i < -power; ++i) *out++ = '0';
    for (int i = 0; i < count; ++i) *out++ = digits[i];
    return out;
}

char* WriteScientific(char* out, const char* digits, int count, int power, char separator) {
    *out++ = digits[0];
    if (count > 1) {
        *out++ = separator;
        for (int i = 1; i < count; ++i) *out++ = digits[i];
    }
    *out++ = 'E';
    if (power < 0) *out++ = '-';
    unsigned magnitude = static_cast<unsigned>(power < 0 ? -power : power);
    char reversed[8];
    int length = 0;
    do {
        reversed[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (length > 0) *out++ = reversed[--length];
    return out;
}

// Rounds the 18 digits (value = d.ddd * 10^power) to `keep`, halves up: a carry out of the
// first digit raises the power. Returns the count left after dropping trailing zeros (at least 1).
int RoundDigitsHalfUp(char* digits, int keep, int& power) {
    if (digits[keep] >= '5') {
        int i = keep - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';
            ++power;
        }
    }
    int count = keep;
    while (count > 1 && digits[count - 1] == '0') --count;
    return count;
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
    if (std::fabs(value) < LDBL_MIN) return "0";  // zeros and values below the normal range

    const BinaryValue binary = DecodeExtended(value);
    const result_digits::FifteenDigits rounded =
        result_digits::RoundToFifteenDigits(binary.significand, binary.exponent);
    char digits[15];
    WriteFifteenDigits(rounded.digits, digits);
    int count = 15;
    while (count > 1 && digits[count - 1] == '0') --count;

    char text[32];  // at most "-0,000" and 15 digits, or a sign, 15 digits, "," and "E-4951"
    char* end = text;
    if (value < 0) *end++ = '-';
    const int power = rounded.exponent;
    end = power >= -4 && power <= 14 ? WriteFixed(end, digits, count, power, decimalSeparator)
                                     : WriteScientific(end, digits, count, power, decimalSeparator);
    return std::string(text, end);
}

std::string FormatResultText(long double value, char decimalSeparator, int significantDigits) {
    if (significantDigits < 1 || significantDigits > kMaxResultTextDigits)
        throw std::out_of_range("result texts have 1 to " + std::to_string(kMaxResultTextDigits) +
                                " significant digits");
    if (significantDigits == kResultTextDigits) return FormatResultText(value, decimalSeparator);
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (std::fabs(value) < LDBL_MIN) return "0";

    // d.ddddddddddddddddde±x: the 18 digits, exactly rounded, halves to even.
    char scientific[48];
    const auto converted = std::to_chars(scientific, scientific + sizeof scientific,
                                         std::fabs(value), std::chars_format::scientific, 17);
    char digits[18];
    digits[0] = scientific[0];
    std::memcpy(digits + 1, scientific + 2, 17);
    int power = 0;
    std::from_chars(scientific + 20 + (scientific[20] == '+'), converted.ptr, power);

    const int count = RoundDigitsHalfUp(digits, significantDigits, power);
    char text[48];  // at most a sign, "0,000" and 17 digits, or 17 digits, "," and "E-4951"
    char* end = text;
    if (value < 0) *end++ = '-';
    end = power >= -4 && power <= 14 ? WriteFixed(end, digits, count, power, decimalSeparator)
                                     : WriteScientific(end, digits, count, power, decimalSeparator);
    return std::string(text, end);
}

std::string ShortestFloatText(float value) {
    if (value == 0.0f) value = 0.0f;  // no "-0"
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace orvane
