#include "platform/result_digits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <vector>

#include "platform/powers_of_ten_table.h"

namespace orvane::result_digits {

namespace {

__extension__ using Uint128 = unsigned __int128;

constexpr uint64_t kFifteenDigitLimit = 1'000'000'000'000'000;  // 10^15

// 5^0 ... 5^27: 5^27 < 2^63, so m * 5^b fits in 128 bits for any 64-bit m.
constexpr int kPowerStep = powers_of_ten::kStep;
constexpr std::array<uint64_t, kPowerStep> kPowersOfFive = [] {
    std::array<uint64_t, kPowerStep> powers{};
    uint64_t power = 1;
    for (auto& p : powers) {
        p = power;
        power *= 5;
    }
    return powers;
}();

// 0.4995 * 2^64 rounded down: a fraction whose top 64 bits are above it is at least 0.4995.
constexpr uint64_t kRoundingPoint = static_cast<uint64_t>((Uint128{999} << 64) / 2000);

// floor(e * log10(2)), exact for |e| <= 16500 (checked against exact powers when the constant
// was chosen; the range covers every binary exponent of the extended format).
int FloorLog10OfPowerOfTwo(int e) {
    return static_cast<int>((static_cast<int64_t>(e) * 1292913986) >> 32);
}

int FloorDivide(int a, int b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// A 256-bit product, least significant word first.
struct Product256 {
    std::array<uint64_t, 4> words;

    // The 64 bits from bit `position` up (0 <= position < 256).
    uint64_t BitsFrom(int position) const {
        const int word = position / 64, offset = position % 64;
        uint64_t bits = words[word] >> offset;
        if (offset != 0 && word + 1 < 4) bits |= words[word + 1] << (64 - offset);
        return bits;
    }
};

Product256 Multiply(Uint128 a, Uint128 b) {
    const uint64_t a0 = static_cast<uint64_t>(a), a1 = static_cast<uint64_t>(a >> 64);
    const uint64_t b0 = static_cast<uint64_t>(b), b1 = static_cast<uint64_t>(b >> 64);
    const Uint128 low = Uint128{a0} * b0, cross1 = Uint128{a0} * b1, cross2 = Uint128{a1} * b0;
    const Uint128 high = Uint128{a1} * b1;
    const Uint128 middle =
        (low >> 64) + static_cast<uint64_t>(cross1) + static_cast<uint64_t>(cross2);
    const Uint128 top = high + (cross1 >> 64) + (cross2 >> 64) + (middle >> 64);
    return {{static_cast<uint64_t>(low), static_cast<uint64_t>(middle), static_cast<uint64_t>(top),
             static_cast<uint64_t>(top >> 64)}};
}

// X = significand * 2^binaryExponent * 10^decimalPower from below: its integer part and the top
// 64 bits of its fraction. With 10^p = 10^(28a) * 5^b * 2^b, 5^b exact and 10^(28a) = (T + d) *
// 2^t, 0 <= d < 1, T >= 2^127: the remainder dropped, X * d / (T + d), is below X * 2^-127, less
// than 2^-73 for X below 10^16. The significand must be normalised (at least 2^63).
struct ScaledValue {
    uint64_t integer;
    uint64_t fraction;
};

ScaledValue ScaleByPowerOfTen(uint64_t significand, int binaryExponent, int decimalPower) {
    const int a = FloorDivide(decimalPower, kPowerStep);
    const int b = decimalPower - a * kPowerStep;
    const powers_of_ten::Entry& power = powers_of_ten::kTable[a - powers_of_ten::kFirst];
    const Uint128 scaled = Uint128{significand} * kPowersOfFive[b];
    const Product256 product = Multiply(scaled, (Uint128{power.high} << 64) | power.low);
    const int shift = -(power.exponent + b + binaryExponent);
    assert(shift >= 64 && shift < 256);
    return {product.BitsFrom(shift), product.BitsFrom(shift - 64)};
}

// Non-negative integers of any size, least significant word first, for the exact decision.
class BigInteger {
public:
    explicit BigInteger(uint64_t value) : words_{value} {}

    void MultiplyBy(uint64_t factor) {
        uint64_t carry = 0;
        for (uint64_t& word : words_) {
            const Uint128 product = Uint128{word} * factor + carry;
            word = static_cast<uint64_t>(product);
            carry = static_cast<uint64_t>(product >> 64);
        }
        if (carry != 0) words_.push_back(carry);
    }

    void MultiplyByPowerOfFive(int exponent) {
        for (; exponent >= kPowerStep - 1; exponent -= kPowerStep - 1)
            MultiplyBy(kPowersOfFive[kPowerStep - 1]);
        MultiplyBy(kPowersOfFive[exponent]);
    }

    void ShiftLeft(int bits) {
        const int wordShift = bits / 64, bitShift = bits % 64;
        if (bitShift != 0) {
            uint64_t carry = 0;
            for (uint64_t& word : words_) {
                const uint64_t next = word >> (64 - bitShift);
                word = (word << bitShift) | carry;
                carry = next;
            }
            if (carry != 0) words_.push_back(carry);
        }
        words_.insert(words_.begin(), static_cast<std::size_t>(wordShift), 0);
    }

    friend bool operator>=(const BigInteger& a, const BigInteger& b) {
        const std::size_t aSize = a.SignificantWords(), bSize = b.SignificantWords();
        if (aSize != bSize) return aSize > bSize;
        for (std::size_t i = aSize; i-- > 0;) {
            if (a.words_[i] != b.words_[i]) return a.words_[i] > b.words_[i];
        }
        return true;
    }

private:
    std::size_t SignificantWords() const {
        std::size_t size = words_.size();
        while (size > 0 && words_[size - 1] == 0) --size;
        return size;
    }

    std::vector<uint64_t> words_;
};

}  // namespace

bool FractionReachesRoundingPoint(uint64_t significand, int binaryExponent, int decimalPower,
                                  uint64_t integerPart) {
    // X = N / D with N = m * 5^max(p, 0) * 2^max(t, 0), D = 5^max(-p, 0) * 2^max(-t, 0) and
    // t = e + p. The fraction X - n is at least 0.4995 when 2000 N >= (2000 n + 999) D.
    const int twos = binaryExponent + decimalPower;
    BigInteger scaledNumerator(significand);
    scaledNumerator.MultiplyByPowerOfFive(std::max(decimalPower, 0));
    scaledNumerator.ShiftLeft(std::max(twos, 0));
    scaledNumerator.MultiplyBy(2000);
    BigInteger scaledDenominator(1);
    scaledDenominator.MultiplyByPowerOfFive(std::max(-decimalPower, 0));
    scaledDenominator.ShiftLeft(std::max(-twos, 0));
    scaledDenominator.MultiplyBy(2000 * integerPart + 999);
    return scaledNumerator >= scaledDenominator;
}

namespace {

enum class Decision { kFastWhereCertain, kAlwaysExact };

FifteenDigits Round(uint64_t significand, int binaryExponent, Decision decision) {
    assert(significand != 0);
    const int leadingZeros = std::countl_zero(significand);
    const uint64_t m = significand << leadingZeros;
    const int e = binaryExponent - leadingZeros;
    // 2^(e + 63) <= value < 2^(e + 64): the decimal exponent is k or k + 1.
    int decimalPower = 14 - FloorLog10OfPowerOfTwo(e + 63);
    ScaledValue x = ScaleByPowerOfTen(m, e, decimalPower);
    if (x.integer >= kFifteenDigitLimit) x = ScaleByPowerOfTen(m, e, --decimalPower);

    // The true fraction lies between `fraction` and fraction + 1 + 2^-9 units of 2^-64.
    bool up = x.fraction > kRoundingPoint;
    const bool nearTheRoundingPoint =
        x.fraction + 1 >= kRoundingPoint && x.fraction <= kRoundingPoint;
    if (nearTheRoundingPoint || decision == Decision::kAlwaysExact) [[unlikely]]
        up = FractionReachesRoundingPoint(m, e, decimalPower, x.integer);

    FifteenDigits result{x.integer + (up ? 1 : 0), 14 - decimalPower};
    if (result.digits == kFifteenDigitLimit) {
        result.digits /= 10;
        ++result.exponent;
    }
    return result;
}

}  // namespace

FifteenDigits RoundToFifteenDigits(uint64_t significand, int binaryExponent) {
    return Round(significand, binaryExponent, Decision::kFastWhereCertain);
}

FifteenDigits RoundToFifteenDigitsExactly(uint64_t significand, int binaryExponent) {
    return Round(significand, binaryExponent, Decision::kAlwaysExact);
}

}  // namespace orvane::result_digits
