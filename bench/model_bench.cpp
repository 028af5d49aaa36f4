// Cost of one TEC value: the whole calculation behind "Calc" (file read included) and the
// evaluation alone; and per value over random points, one at a time and in groups.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "model/tec_model.h"
#include "model/tec_points.h"
#include "support/coefficient_fixture.h"

namespace {

// The benchmarks split the cost of a TEC value into stages: the full call on a file, locating the
// inputs, and evaluating a coefficient set already in memory. The single-value ones share these
// inputs, and all use the coefficients of seed 1, so their times can be set against each other.
// The random-point pair then runs one list through both evaluation paths, and the last benchmark
// isolates building the group evaluator.
const orvane::ModelInputs kDefaultInputs{45.0f, 50.0f, 13.75f, 125.3f, 3, 4};

void BM_ComputeTec(benchmark::State& state) {
    orvane::test::TemporaryDirectory directory;
    // The file is written once, ahead of the loop, so writing it is not timed.
    const std::string file = (directory / "aio.bin").string();
    orvane::test::WriteCoefficientFile(file, orvane::test::RandomCoefficients(1));
    for (auto _ : state) benchmark::DoNotOptimize(orvane::ComputeTec(kDefaultInputs, file));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComputeTec);

void BM_LocateInputs(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(orvane::LocateInputs(kDefaultInputs));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocateInputs);

void BM_EvaluateTec(benchmark::State& state) {
    const orvane::CoefficientSet set = orvane::test::RandomCoefficients(1);
    const orvane::LocatedInputs located = orvane::LocateInputs(kDefaultInputs);
    for (auto _ : state) benchmark::DoNotOptimize(orvane::EvaluateTec(set, located));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateTec);

// Points spread over the model's inputs, as batch rows and arrays give them.
std::vector<orvane::LocatedInputs> RandomPoints(std::size_t count) {
    // The fixed seed gives the same points on each call, so both random-point benchmarks work on
    // identical input.
    std::mt19937 random(2024);
    // The engine is captured by reference, so successive draws advance one sequence instead of
    // repeating a value.
    auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    std::vector<orvane::LocatedInputs> points;
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t month = std::uniform_int_distribution<int32_t>(1, 12)(random);
        // Stopping at 28 keeps the day valid in every month, February included.
        const int32_t day = std::uniform_int_distribution<int32_t>(1, 28)(random);
        // A braced list is evaluated left to right, which fixes the order of the four draws; as
        // plain function arguments their order would be unspecified.
        points.push_back(orvane::LocateInputs(
            {uniform(-90, 90), uniform(-180, 180), uniform(0, 24), uniform(60, 250), month, day}));
    }
    return points;
}

constexpr std::size_t kRandomPoints = 4096;

void BM_RandomPointsOneAtATime(benchmark::State& state) {
    const orvane::CoefficientSet set = orvane::test::RandomCoefficients(1);
    const std::vector<orvane::LocatedInputs> points = RandomPoints(kRandomPoints);
    for (auto _ : state)
        for (const auto& at : points) benchmark::DoNotOptimize(orvane::EvaluateTec(set, at));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_RandomPointsOneAtATime)->UseRealTime();

// The evaluator is made in the loop, as the batch makes one for every piece of rows.
void BM_RandomPointsInGroups(benchmark::State& state) {
    const orvane::CoefficientSet set = orvane::test::RandomCoefficients(1);
    const std::vector<orvane::LocatedInputs> points = RandomPoints(kRandomPoints);
    // The output is sized once here, one slot per point, so its allocation stays outside the
    // timing.
    std::vector<orvane::PointTec> tec(points.size());
    for (auto _ : state) {
        orvane::TecPointEvaluator(set).Evaluate(points, tec);
        benchmark::DoNotOptimize(tec.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_RandomPointsInGroups)->UseRealTime();

// This is the set-up cost that the grouped benchmark pays once per iteration, spread there over
// 4096 points.
void BM_MakeTecPointEvaluator(benchmark::State& state) {
    const orvane::CoefficientSet set = orvane::test::RandomCoefficients(1);
    for (auto _ : state) benchmark::DoNotOptimize(orvane::TecPointEvaluator(set));
}
BENCHMARK(BM_MakeTecPointEvaluator);

}  // namespace
