// Cost of one number in a message or a table column: the {fmt} helpers against the snprintf
// calls they replaced ("%g" into a stack buffer, then a std::string), on the same values side by
// side. Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=N so that the
// two take turns and the machine's load falls on both alike.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/number_format.h"

namespace {

// Values as the reports show them: RMS and bias in TECU, F10.7 in sfu, degrees.
const std::vector<double>& Values() {
    static const std::vector<double> values = [] {
        std::mt19937 random(3);
        std::uniform_real_distribution<double> value(-400.0, 400.0);
        std::vector<double> v(4096);
        for (double& x : v) x = value(random);
        return v;
    }();
    return values;
}

std::string PrintfText(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

template <typename Format>
void Each(benchmark::State& state, Format format) {
    for (auto _ : state) {
        for (const double value : Values()) benchmark::DoNotOptimize(format(value));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Values().size()));
}

void BM_GeneralText(benchmark::State& state) {
    Each(state, [](double v) { return orvane::GeneralText(v); });
}
void BM_PrintfGeneral(benchmark::State& state) {
    Each(state, [](double v) { return PrintfText("%g", v); });
}
void BM_GeneralText17(benchmark::State& state) {
    Each(state, [](double v) { return orvane::GeneralText(v, 17); });
}
void BM_PrintfGeneral17(benchmark::State& state) {
    Each(state, [](double v) { return PrintfText("%.17g", v); });
}
void BM_FixedText(benchmark::State& state) {
    Each(state, [](double v) { return orvane::FixedText(v, 3); });
}
void BM_PrintfFixed(benchmark::State& state) {
    Each(state, [](double v) { return PrintfText("%.3f", v); });
}
BENCHMARK(BM_GeneralText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrintfGeneral)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeneralText17)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrintfGeneral17)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrintfFixed)->Unit(benchmark::kMicrosecond);

}  // namespace
