// Points per second over a global 1 x 1 degree grid (181 x 361 points) at one UT: the whole
// calculation per point (file read included), EvaluateTec per point, and the grid evaluator on
// one thread and on every core, for a new date and for another map of the same date. Items per
// second are grid points per second of wall time.
//
// Beside them, the bound that the x87 stores set on this CPU, in the same unit (a point is 120
// stores): BM_X87StoreBound makes nothing but independent "fsts" to 96 places; BM_X87TermBound
// makes the least x87 work of a term, "fld; fmul; fadds; fstps" on 96 sums in memory, as the
// grid's tiles do; BM_X87DependentStores one "flds; fstps" chain, each load waiting for the
// store before (the latency that the tiles' independent sums hide).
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
    orvane::test::TemporaryDirectory directory;
    const std::string file = (directory / "aio.bin").string();
    orvane::test::WriteCoefficientFile(file, orvane::test::RandomCoefficients(1));
    const std::vector<orvane::ModelInputs> inputs = GridInputs();
    for (auto _ : state)
        for (const auto& in : inputs) benchmark::DoNotOptimize(orvane::ComputeTec(in, file));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_GridByComputeTec)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GridByEvaluateTec(benchmark::State& state) {
    const orvane::CoefficientSet set = orvane::test::RandomCoefficients(1);
    std::vector<orvane::LocatedInputs> located;
    for (const auto& in : GridInputs()) located.push_back(orvane::LocateInputs(in));
    for (auto _ : state)
        for (const auto& at : located) benchmark::DoNotOptimize(orvane::EvaluateTec(set, at));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_GridByEvaluateTec)->Unit(benchmark::kMillisecond)->UseRealTime();

// The evaluator is built inside the loop: one map for a new date costs both steps.
void BM_GridEvaluator(benchmark::State& state) {
    const orvane::CoefficientSet set = orvane::test::RandomCoefficients(1);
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
    const orvane::CoefficientSet set = orvane::test::RandomCoefficients(1);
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

// The x87 bounds. 96 places: the sums of one 6 x 16 tile.
// clang-format off
#define ORVANE_16(STEP, B)                                                              \
    STEP(B + 0) STEP(B + 4) STEP(B + 8) STEP(B + 12) STEP(B + 16) STEP(B + 20) STEP(B + 24) \
    STEP(B + 28) STEP(B + 32) STEP(B + 36) STEP(B + 40) STEP(B + 44) STEP(B + 48) STEP(B + 52) \
    STEP(B + 56) STEP(B + 60)
#define ORVANE_96(STEP) \
    ORVANE_16(STEP, 0) ORVANE_16(STEP, 64) ORVANE_16(STEP, 128) ORVANE_16(STEP, 192) \
    ORVANE_16(STEP, 256) ORVANE_16(STEP, 320)
#define ORVANE_STORE(OFFSET) "fsts " #OFFSET "(%0)\n\t"
#define ORVANE_TERM(OFFSET)                                                             \
    "fld %%st(0)\n\tfmul %%st(2), %%st\n\tfadds " #OFFSET "(%0)\n\tfstps " #OFFSET "(%0)\n\t"
#define ORVANE_LOAD_STORE(OFFSET) "flds (%0)\n\tfstps (%0)\n\t"
// clang-format on

constexpr int64_t kStoresPerPoint = 120;
constexpr int64_t kBlocks = 120;  // blocks of 96 stores per benchmark iteration: 96 points

void BM_X87StoreBound(benchmark::State& state) {
    alignas(64) float sums[96] = {};
    const long double value = 1.25L;
    for (auto _ : state) {
        for (int64_t i = 0; i < kBlocks; ++i)
            asm volatile(ORVANE_96(ORVANE_STORE) : : "r"(sums), "t"(value) : "memory");
    }
    state.SetItemsProcessed(state.iterations() * kBlocks * 96 / kStoresPerPoint);
}
BENCHMARK(BM_X87StoreBound)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_X87TermBound(benchmark::State& state) {
    alignas(64) float sums[96] = {};
    const long double g = 1.0000001L, p = 1e-30L;
    for (auto _ : state) {
        for (int64_t i = 0; i < kBlocks; ++i)
            asm volatile(
                "fldt %2\n\tfldt %1\n\t" ORVANE_96(ORVANE_TERM) "fstp %%st(0)\n\tfstp %%st(0)"
                :
                : "r"(sums), "m"(g), "m"(p)
                : "memory", "st", "st(1)", "st(2)");
    }
    state.SetItemsProcessed(state.iterations() * kBlocks * 96 / kStoresPerPoint);
}
BENCHMARK(BM_X87TermBound)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_X87DependentStores(benchmark::State& state) {
    alignas(64) float sum = 1.0f;
    for (auto _ : state) {
        for (int64_t i = 0; i < kBlocks; ++i)
            asm volatile(ORVANE_96(ORVANE_LOAD_STORE) : : "r"(&sum) : "memory", "st");
    }
    state.SetItemsProcessed(state.iterations() * kBlocks * 96 / kStoresPerPoint);
}
BENCHMARK(BM_X87DependentStores)->Unit(benchmark::kMillisecond)->UseRealTime();

#undef ORVANE_LOAD_STORE
#undef ORVANE_TERM
#undef ORVANE_STORE
#undef ORVANE_96
#undef ORVANE_16

}  // namespace
