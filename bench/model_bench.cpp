// Cost of one TEC value: the whole calculation behind "Calc" (file read included) and the
// evaluation alone.
#include <benchmark/benchmark.h>

#include "model/tec_model.h"
#include "support/coefficient_fixture.h"

namespace {

const orvane::ModelInputs kDefaultInputs{45.0f, 50.0f, 13.75f, 125.3f, 3, 4};

void BM_ComputeTec(benchmark::State& state) {
    orvane::test::TemporaryDirectory directory;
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

}  // namespace
