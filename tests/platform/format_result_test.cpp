// FormatResultText against the reference formatting on the C library's exact conversion: random
// values of every kind and the values where rounding, carries and the choice of notation turn.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/tec_model.h"
#include "platform/number_text.h"
#include "platform/result_digits.h"
#include "platform/thread_pool.h"
#include "support/format_reference.h"

namespace orvane {
namespace {

using test::ReferenceFormatResultText;

// How many random values the comparison draws (fewer in the sanitizer build).
constexpr std::size_t kRandomValues = ORVANE_FORMAT_RANDOM_VALUES;

long double FromEncoding(uint64_t significand, uint16_t signAndExponent) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand, sizeof significand);
    std::memcpy(bytes + sizeof significand, &signAndExponent, sizeof signAndExponent);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

std::string EncodingOf(long double value) {
    unsigned char bytes[10];
    std::memcpy(bytes, &value, sizeof bytes);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text = "0x";
    for (int i = 9; i >= 0; --i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

// The first difference from the reference, or "" when both write the same text.
std::string DifferenceFromReference(long double value, char separator) {
    const std::string text = FormatResultText(value, separator);
    const std::string expected = ReferenceFormatResultText(value, separator);
    if (text == expected) return "";
    return EncodingOf(value) + ": '" + text + "', reference '" + expected + "'";
}

// The kinds of random values, each drawn in its own share of the count.
enum class Kind {
    kAnyExponent,     // a random significand at a random exponent of the whole range
    kAnyEncoding,     // 80 random bits: also unnormals, pseudo-denormals, NaNs
    kPseudoDenormal,  // exponent field zero with the integer bit set
    kResultScale,     // random bits at the exponents results take, 2^-70 to 2^14
    kResultRange,     // uniform in 0 ... 1e4
    kModelResult,     // ScaleTecSum of a random positive float, as the model forms results
};

struct KindShare {
    Kind kind;
    std::size_t perMille;  // of kRandomValues
};

// Values at every exponent cost the reference some 6 us each, the others under 0.5 us.
constexpr KindShare kShares[] = {
    {Kind::kAnyExponent, 50},  {Kind::kAnyEncoding, 20},  {Kind::kPseudoDenormal, 5},
    {Kind::kResultScale, 325}, {Kind::kResultRange, 300}, {Kind::kModelResult, 300},
};

long double RandomValue(Kind kind, std::mt19937_64& random) {
    const uint64_t bits = random();
    const uint64_t high = random();
    const auto sign = static_cast<uint16_t>((high & 1) << 15);
    constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
    switch (kind) {
        case Kind::kAnyExponent:
            return FromEncoding(bits | kIntegerBit,
                                static_cast<uint16_t>(sign | (1 + (high >> 1) % 0x7ffe)));
        case Kind::kAnyEncoding:
            return FromEncoding(bits, static_cast<uint16_t>(high));
        case Kind::kPseudoDenormal:
            return FromEncoding(bits | kIntegerBit, sign);
        case Kind::kResultScale:
            return FromEncoding(bits | kIntegerBit,
                                static_cast<uint16_t>(sign | (16383 - 70 + (high >> 1) % 85)));
        case Kind::kResultRange:
            return std::uniform_real_distribution<long double>(0.0L, 1e4L)(random);
        case Kind::kModelResult: {
            const auto floatBits = static_cast<uint32_t>(bits % 0x7f800000u);  // finite, >= 0
            float sum;
            std::memcpy(&sum, &floatBits, sizeof sum);
            return ScaleTecSum(sum);
        }
    }
    return 0;
}

TEST(FormatResultTextAgainstReference, WritesTheSameTextForRandomValuesOfEveryKind) {
    constexpr std::size_t kJobValues = 100000;
    struct Job {
        Kind kind;
        std::size_t count;
    };
    std::vector<Job> jobs;
    for (const KindShare& share : kShares) {
        const std::size_t total = kRandomValues / 1000 * share.perMille;
        for (std::size_t done = 0; done < total; done += kJobValues)
            jobs.push_back({share.kind, std::min(kJobValues, total - done)});
    }
    std::mutex mutex;
    std::vector<std::string> differences;
    RunJobs(jobs.size(), 4, [&](std::size_t index) {
        std::mt19937_64 random(index + 1);
        for (std::size_t i = 0; i < jobs[index].count; ++i) {
            const long double value = RandomValue(jobs[index].kind, random);
            const std::string difference = DifferenceFromReference(value, i % 2 ? ',' : '.');
            if (difference.empty()) continue;
            const std::lock_guard lock(mutex);
            differences.push_back(difference);
            return;  // one per job is enough to see the fault
        }
    });
    EXPECT_TRUE(differences.empty())
        << differences.size() << " jobs differ, first " << differences.front();
}

long double Parsed(const std::string& text) {
    return std::strtold(text.c_str(), nullptr);
}

// Every value with its neighbours up to `steps` units in the last place on either side.
void AddWithNeighbours(std::vector<long double>& values, long double value, int steps = 2) {
    values.push_back(value);
    long double below = value, above = value;
    for (int i = 0; i < steps; ++i) {
        below = std::nextafter(below, -HUGE_VALL);
        above = std::nextafter(above, HUGE_VALL);
        values.push_back(below);
        values.push_back(above);
    }
}

// The values where the text turns: ties and carries of the rounding, powers of ten, the switch
// between notations, the ends of the range and the encodings beyond them.
std::vector<long double> TurningValues() {
    std::vector<long double> values;
    // A 5 at the 16th digit, below and above: the 18-digit rounding decides.
    for (int power = -4940; power <= 4930; power += 7) {
        for (const char* digits : {"1.234567890123455", "1.234567890123445", "9.999999999999995",
                                   "9.999999999999994999", "1.000000000000005",
                                   "5.55555555555555"
                                   "5"}) {
            AddWithNeighbours(values, Parsed(std::string(digits) + "e" + std::to_string(power)));
        }
    }
    // Powers of ten and their neighbours, over the whole range.
    for (int power = -4951; power <= 4932; ++power)
        AddWithNeighbours(values, Parsed("1e" + std::to_string(power)), 1);
    // Carries: 999999999999999.5 into 1E15, and the like at other places.
    for (const char* text : {"999999999999999.5", "999999999999999.4999", "99999999999999.95",
                             "9999999999999.995", "0.9999999999999995", "0.00009999999999999995",
                             "0.0000999999999999994999", "99999.99999999999"}) {
        AddWithNeighbours(values, Parsed(text), 3);
    }
    // The switch between fixed and scientific notation.
    for (const char* text : {"1e-4", "1e15", "9.99999999999999e-5", "9.99999999999999e14",
                             "1.00000000000001e-4", "1.00000000000001e15"}) {
        AddWithNeighbours(values, Parsed(text), 3);
    }
    // Exact ties at the 18th digit: integers from 10^17 on with a half, or ...499.5 and ...500.
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i) {
        const uint64_t thousands = 100'000'000'000'000 + random() % 900'000'000'000'000;
        for (const long double rest : {499.5L, 498.5L, 500.0L, 499.0L, 999.5L, 500.5L}) {
            values.push_back(static_cast<long double>(thousands * 1000) + rest);
            values.push_back(static_cast<long double>(thousands * 10000) + rest * 10);
        }
    }
    // The ends of the range, below the normal range and encodings that are no plain number.
    for (const long double value : {LDBL_MIN, LDBL_MAX, LDBL_TRUE_MIN, LDBL_MIN / 2, 0.0L})
        AddWithNeighbours(values, value, 3);
    constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
    for (const uint64_t significand : {kIntegerBit, kIntegerBit | 1, ~uint64_t{0}, kIntegerBit >> 1,
                                       kIntegerBit | (kIntegerBit >> 1), uint64_t{1}}) {
        for (const int exponent : {0, 1, 2, 0x3fff, 0x7ffe, 0x7fff})
            values.push_back(FromEncoding(significand, static_cast<uint16_t>(exponent)));
    }
    values.push_back(FromEncoding(0, 0x3fff));  // an unnormal zero
    values.push_back(HUGE_VALL);
    values.push_back(std::nanl(""));
    // Every value also negative.
    const std::size_t positives = values.size();
    for (std::size_t i = 0; i < positives; ++i) values.push_back(-values[i]);
    return values;
}

TEST(FormatResultTextAgainstReference, WritesTheSameTextWhereTheTextTurns) {
    const std::vector<long double> values = TurningValues();
    int differences = 0;
    for (const long double value : values) {
        for (const char separator : {',', '.'}) {
            const std::string difference = DifferenceFromReference(value, separator);
            if (!difference.empty() && ++differences <= 20) ADD_FAILURE() << difference;
        }
    }
    EXPECT_EQ(differences, 0) << "of " << values.size() << " values";
}

// Just above a power of ten the first guess of the decimal exponent is one too small, and the
// scaled value's integer part reaches 10^15 itself: 10^k * (1 + 5e-16) must round to 1E(k) or
// 1.00000000000001E(k), never to a sixteenth digit. Each power of ten over the whole range, with
// offsets of a few units of the sixteenth and seventeenth digit on both sides, and its closest
// extended neighbours.
TEST(FormatResultTextAgainstReference, WritesTheSameTextNextToEveryPowerOfTen) {
    const char* const kMantissas[] = {
        "1.0000000000000005", "1.0000000000000004", "1.0000000000000006", "1.000000000000005",
        "1.0000000000000095", "9.9999999999999995", "9.999999999999995",  "1.00000000000000001",
    };
    std::vector<long double> values;
    for (int power = -4951; power <= 4932; ++power) {
        for (const char* mantissa : kMantissas)
            AddWithNeighbours(values, Parsed(std::string(mantissa) + "e" + std::to_string(power)),
                              1);
    }
    int differences = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string difference =
            DifferenceFromReference(i % 4 < 2 ? values[i] : -values[i], i % 2 ? ',' : '.');
        if (!difference.empty() && ++differences <= 20) ADD_FAILURE() << difference;
    }
    EXPECT_EQ(differences, 0) << "of " << values.size() << " values";
}

TEST(FormatResultText, WritesFifteenDigitsJustAboveAPowerOfTen) {
    struct Case {
        long double value;
        const char* text;
    };
    const Case cases[] = {
        {10.000000000000005L, "10"},        {10.00000000000005L, "10.0000000000001"},
        {1.0000000000000005e20L, "1E20"},   {1.000000000000005e20L, "1.00000000000001E20"},
        {1.0000000000000004e-20L, "1E-20"}, {999.99999999999995L, "1000"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatResultText(c.value, '.'), c.text) << c.text;
}

// The exact decision is taken only next to the rounding point, too rarely for random values to
// reach it: it is checked on its own, deciding every value.
TEST(FormatResultTextAgainstReference, ExactRoundingDecisionAgreesWithTheReference) {
    std::vector<long double> values = TurningValues();
    std::mt19937_64 random(11);
    for (std::size_t i = 0; i < kRandomValues / 1000; ++i)
        values.push_back(RandomValue(i % 2 ? Kind::kAnyExponent : Kind::kResultScale, random));
    int differences = 0;
    for (const long double value : values) {
        if (!std::isfinite(value) || std::fabs(value) < LDBL_MIN) continue;
        const std::string expected = ReferenceFormatResultText(std::fabs(value), '.');
        uint64_t significand;
        uint16_t exponentField;
        std::memcpy(&significand, &value, sizeof significand);
        std::memcpy(&exponentField, reinterpret_cast<const char*>(&value) + 8, 2);
        exponentField &= 0x7fff;
        // Pseudo-denormals (written as the C library writes them) and unnormals (not numbers).
        if (exponentField == 0 || (significand >> 63) == 0) continue;
        const result_digits::FifteenDigits exact =
            result_digits::RoundToFifteenDigitsExactly(significand, exponentField - 16383 - 63);
        const result_digits::FifteenDigits fast =
            result_digits::RoundToFifteenDigits(significand, exponentField - 16383 - 63);
        // The reference's digits and exponent from its scientific or fixed text.
        const long double reread = std::strtold(expected.c_str(), nullptr);
        const long double fromDigits = std::strtold(
            (std::to_string(exact.digits) + "e" + std::to_string(exact.exponent - 14)).c_str(),
            nullptr);
        if ((reread != fromDigits || fast.digits != exact.digits ||
             fast.exponent != exact.exponent) &&
            ++differences <= 20) {
            ADD_FAILURE() << EncodingOf(value) << ": exact " << exact.digits << "e"
                          << exact.exponent - 14 << ", fast " << fast.digits << "e"
                          << fast.exponent - 14 << ", reference " << expected;
        }
    }
    EXPECT_EQ(differences, 0);
}

// Where a text of `digits` digits turns: a 5 after the last digit kept, just below it, and carries
// through nines, at the powers of ten around both notations; each with its neighbours.
std::vector<long double> TurningValuesAt(int digits) {
    const std::string kept = std::string("12345678901234567").substr(0, digits);
    const std::string nines(digits, '9');
    std::vector<long double> values;
    for (int power = -8; power <= 18; ++power) {
        for (const std::string& mantissa :
             {kept + "5", kept + "49999", kept + "50001", nines + "5", nines + "4999"}) {
            const std::string text =
                mantissa.substr(0, 1) + "." + mantissa.substr(1) + "e" + std::to_string(power);
            AddWithNeighbours(values, Parsed(text));
        }
    }
    return values;
}

// Other counts of significant digits follow the same rules as the 15 of the window's texts.
TEST(FormatResultTextWithDigits, WritesTheReferenceTextAtEveryCount) {
    std::vector<long double> random;
    std::mt19937_64 generator(13);
    constexpr Kind kKinds[] = {Kind::kResultScale, Kind::kResultRange, Kind::kModelResult,
                               Kind::kAnyEncoding, Kind::kPseudoDenormal};
    for (std::size_t i = 0; i < kRandomValues / 500; ++i)
        random.push_back(RandomValue(kKinds[i % std::size(kKinds)], generator));
    int differences = 0;
    for (int digits = 1; digits <= kMaxResultTextDigits; ++digits) {
        std::vector<long double> values = TurningValuesAt(digits);
        values.insert(values.end(), random.begin(), random.end());
        for (const long double value : {0.0L, -0.0L, LDBL_MIN, LDBL_MAX, LDBL_TRUE_MIN, -HUGE_VALL})
            values.push_back(value);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const char separator = i % 2 ? ',' : '.';
            const std::string text = FormatResultText(values[i], separator, digits);
            const std::string expected = ReferenceFormatResultText(values[i], separator, digits);
            if (text != expected && ++differences <= 20) {
                ADD_FAILURE() << EncodingOf(values[i]) << " with " << digits << " digits: '" << text
                              << "', reference '" << expected << "'";
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST(FormatResultTextWithDigits, RoundsCarriesAndKeepsTheNotation) {
    struct Case {
        long double value;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {24.7279852534672L, 3, "24.7"},
        {24.7279852534672L, 1, "20"},  // fixed notation below 1e15 whatever the count
        {9.96L, 2, "10"},              // a carry adds an integer digit
        {0.25L, 1, "0.3"},             // an exact half goes up
        {0.35L, 1, "0.4"},             // 0.34999... to 18 digits is 0.350...: up
        {0.000099996L, 4, "0.0001"},   // a carry into the fixed range
        {0.000099996L, 5, "9.9996E-5"},
        {999999999999999.5L, 16, "999999999999999.5"},
        {999999999999999.5L, 15, "1E15"},
        {-1.5e-7L, 1, "-2E-7"},
        {1.0L / 3, 17, "0.33333333333333333"},
        {0.1L, 17, "0.1"},  // no trailing zeros
        {-0.0L, 5, "0"},
        {std::nanl(""), 3, "NAN"},
        {-HUGE_VALL, 3, "-INF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatResultText(c.value, '.', c.digits), c.text)
            << EncodingOf(c.value) << " with " << c.digits << " digits";
    }
}

TEST(FormatResultTextWithDigits, RefusesCountsOutsideOneToSeventeen) {
    for (const int digits : {0, -1, kMaxResultTextDigits + 1}) {
        EXPECT_THROW(FormatResultText(1.0L, '.', digits), std::out_of_range) << digits;
    }
}

}  // namespace
}  // namespace orvane
