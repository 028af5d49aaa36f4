// Points per second over a global 1 x 1 degree grid (181 x 361 points) at one UT: the whole
// calculation per point (file read included), EvaluateTec per point, and the grid evaluator on
// one thread and on every core, for a new date and for another map of the same date. Items per
// second are grid points per second of wall time.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <vector>

#include "model/tec_grid.h"
#include "model/tec_model.h"
#include "support/coefficient_fixture.h"

namespace {

constexpr int32_t kMonth = 3;
constexpr int32_t kDay = 21;
constexpr float kUt = 12.0f;
constexpr float kF107 = 150.0f;

std::vector<float> Axis(float first, float step, int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) values.push_back(first + step * static_cast<float>(i));
    return values;
}

const std::vector<float> kLatitudes = Axis(90.0f, -1.0f, 181);
const std::vector<float> kLongitudes = Axis(-180.0f, 1.0f, 361);
const int64_t kPoints = static_cast<int64_t>(kLatitudes.size() * kLongitudes.size());

std::vector<orvane::ModelInputs> GridInputs() {
    std::vector<orvane::ModelInputs> inputs;
    for (float lat : kLatitudes)
        for (float lon : kLongitudes) inputs.push_back({lat, lon, kUt, kF107, kMonth, kDay});
    return inputs;
}

void BM_GridByComputeTec(benchmark::State& state) {
    orvane::testing::TemporaryDirectory directory;
    const std::string file = (directory / "aio.bin").string();
    orvane::testing::WriteCoefficientFile(file, orvane::testing::RandomCoefficients(1));
    const std::vector<orvane::ModelInputs> inputs = GridInputs();
    for (auto _ : state)
        for (const auto& in : inputs) benchmark::DoNotOptimize(orvane::ComputeTec(in, file));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_GridByComputeTec)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GridByEvaluateTec(benchmark::State& state) {
    const orvane::CoefficientSet set = orvane::testing::RandomCoefficients(1);
    std::vector<orvane::LocatedInputs> located;
    for (const auto& in : GridInputs()) located.push_back(orvane::LocateInputs(in));
    for (auto _ : state)
        for (const auto& at : located) benchmark::DoNotOptimize(orvane::EvaluateTec(set, at));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_GridByEvaluateTec)->Unit(benchmark::kMillisecond)->UseRealTime();

// The evaluator is built inside the loop: one map for a new date costs both steps.
void BM_GridEvaluator(benchmark::State& state) {
    const orvane::CoefficientSet set = orvane::testing::RandomCoefficients(1);
    const auto threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        const orvane::TecGridEvaluator grid(set, kLatitudes, kLongitudes, kMonth, kDay, kF107,
                                            threads);
        benchmark::DoNotOptimize(grid.EvaluateAt(kUt, threads));
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["threads"] = threads != 0 ? threads : std::thread::hardware_concurrency();
}
BENCHMARK(BM_GridEvaluator)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Further maps of the same date, as for the epochs of an IONEX file: the evaluator is reused.
void BM_GridEvaluatorNextMap(benchmark::State& state) {
    const orvane::CoefficientSet set = orvane::testing::RandomCoefficients(1);
    const auto threads = static_cast<unsigned>(state.range(0));
    const orvane::TecGridEvaluator grid(set, kLatitudes, kLongitudes, kMonth, kDay, kF107);
    for (auto _ : state) benchmark::DoNotOptimize(grid.EvaluateAt(kUt, threads));
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["threads"] = threads != 0 ? threads : std::thread::hardware_concurrency();
}
BENCHMARK(BM_GridEvaluatorNextMap)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
