// Cost of one result text: FormatResultText against the reference formatting it replaced (the C
// library's "%.17Le" conversion), and with six digits in place of 15, per value, on the same
// values side by side. Run with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=N (scripts/bench.sh does)
// so that the two take turns and the machine's load falls on both alike.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "model/tec_model.h"
#include "platform/number_text.h"
#include "support/format_reference.h"

namespace {

constexpr std::size_t kValues = 4096;

// TEC values as the model writes them: sums of up to some 2e22 (about 1100 TECU) scaled.
std::vector<long double> ModelResults() {
    std::mt19937 random(1);
    std::uniform_real_distribution<float> sum(0.0f, 2e22f);
    std::vector<long double> values;
    for (std::size_t i = 0; i < kValues; ++i) values.push_back(orvane::ScaleTecSum(sum(random)));
    return values;
}

// Random significands at every exponent of the extended range.
std::vector<long double> EveryExponent() {
    std::mt19937_64 random(2);
    std::vector<long double> values;
    for (std::size_t i = 0; i < kValues; ++i) {
        const uint64_t significand = random() | (uint64_t{1} << 63);
        const auto exponent = static_cast<uint16_t>(1 + random() % 0x7ffe);
        unsigned char bytes[sizeof(long double)] = {};
        std::memcpy(bytes, &significand, 8);
        std::memcpy(bytes + 8, &exponent, 2);
        long double value;
        std::memcpy(&value, bytes, sizeof value);
        values.push_back(value);
    }
    return values;
}

const std::vector<long double>& Values(int set) {
    static const std::vector<long double> results = ModelResults(), every = EveryExponent();
    return set == 0 ? results : every;
}

template <std::string (*Format)(long double, char)>
void FormatEach(benchmark::State& state) {
    const std::vector<long double>& values = Values(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const long double value : values) benchmark::DoNotOptimize(Format(value, '.'));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
    state.SetLabel(state.range(0) == 0 ? "model results" : "every exponent");
}

void BM_FormatResultText(benchmark::State& state) {
    FormatEach<orvane::FormatResultText>(state);
}
void BM_ReferenceFormatResultText(benchmark::State& state) {
    FormatEach<orvane::test::ReferenceFormatResultText>(state);
}
// Another count of digits (--digits) goes through the 18-digit conversion of the C++ library.
std::string SixDigits(long double value, char separator) {
    return orvane::FormatResultText(value, separator, 6);
}
void BM_FormatResultTextSixDigits(benchmark::State& state) {
    FormatEach<SixDigits>(state);
}
BENCHMARK(BM_FormatResultText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatResultTextSixDigits)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceFormatResultText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
