// The rate of the x87 single-precision store that every term of the model ends in, on this CPU:
// the bound for the grid evaluator, whose every point makes 120 of them. Items are stores.
//   Independent: back-to-back "fst dword" to 16 different places, nothing waits for them.
//   Dependent:   "fld dword; fstp dword" of one place, each load waiting for the store before.
//   TermChains:  the least x87 work of a 4 x 4 tile's term, 16 chains of "fld; fmul; fadd dword;
//                fstp dword" with the sums in memory, without the overflow test.
#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int kRepeats = 64;  // blocks of 16 stores per benchmark iteration

void BM_X87IndependentStores(benchmark::State& state) {
    alignas(64) float sums[16] = {};
    const long double value = 1.25L;
    for (auto _ : state) {
        for (int i = 0; i < kRepeats; ++i) {
            asm volatile(
                "fsts 0(%0)\n\tfsts 4(%0)\n\tfsts 8(%0)\n\tfsts 12(%0)\n\t"
                "fsts 16(%0)\n\tfsts 20(%0)\n\tfsts 24(%0)\n\tfsts 28(%0)\n\t"
                "fsts 32(%0)\n\tfsts 36(%0)\n\tfsts 40(%0)\n\tfsts 44(%0)\n\t"
                "fsts 48(%0)\n\tfsts 52(%0)\n\tfsts 56(%0)\n\tfsts 60(%0)"
                :
                : "r"(sums), "t"(value)
                : "memory");
        }
    }
    state.SetItemsProcessed(state.iterations() * kRepeats * 16);
}
BENCHMARK(BM_X87IndependentStores);

void BM_X87DependentStores(benchmark::State& state) {
    alignas(64) float sum = 1.0f;
    for (auto _ : state) {
        for (int i = 0; i < kRepeats; ++i) {
            asm volatile(
                "flds (%0)\n\tfstps (%0)\n\tflds (%0)\n\tfstps (%0)\n\t"
                "flds (%0)\n\tfstps (%0)\n\tflds (%0)\n\tfstps (%0)\n\t"
                "flds (%0)\n\tfstps (%0)\n\tflds (%0)\n\tfstps (%0)\n\t"
                "flds (%0)\n\tfstps (%0)\n\tflds (%0)\n\tfstps (%0)\n\t"
                "flds (%0)\n\tfstps (%0)\n\tflds (%0)\n\tfstps (%0)\n\t"
                "flds (%0)\n\tfstps (%0)\n\tflds (%0)\n\tfstps (%0)\n\t"
                "flds (%0)\n\tfstps (%0)\n\tflds (%0)\n\tfstps (%0)\n\t"
                "flds (%0)\n\tfstps (%0)\n\tflds (%0)\n\tfstps (%0)"
                :
                : "r"(&sum)
                : "memory", "st");
        }
    }
    state.SetItemsProcessed(state.iterations() * kRepeats * 16);
}
BENCHMARK(BM_X87DependentStores);

// One row's step: g * p + sum, stored, for the four lanes; %1 = g (kept), %2 = p.
#define ORVANE_TERM(offset)                    \
    "fld %%st(0)\n\t"                          \
    "fmul %%st(2), %%st\n\t"                   \
    "fadds " #offset "(%0)\n\t"                \
    "fstps " #offset "(%0)\n\t"

void BM_X87TermChains(benchmark::State& state) {
    alignas(64) float sums[16] = {};
    const long double g = 1.0000001L, p = 1e-30L;
    for (auto _ : state) {
        for (int i = 0; i < kRepeats; ++i) {
            asm volatile(
                "fldt %2\n\tfldt %1\n\t"  // st(0) = g, st(1) = p
                ORVANE_TERM(0) ORVANE_TERM(4) ORVANE_TERM(8) ORVANE_TERM(12)
                ORVANE_TERM(16) ORVANE_TERM(20) ORVANE_TERM(24) ORVANE_TERM(28)
                ORVANE_TERM(32) ORVANE_TERM(36) ORVANE_TERM(40) ORVANE_TERM(44)
                ORVANE_TERM(48) ORVANE_TERM(52) ORVANE_TERM(56) ORVANE_TERM(60)
                "fstp %%st(0)\n\tfstp %%st(0)"
                :
                : "r"(sums), "m"(g), "m"(p)
                : "memory", "st", "st(1)", "st(2)");
        }
    }
    state.SetItemsProcessed(state.iterations() * kRepeats * 16);
}
BENCHMARK(BM_X87TermChains);
#undef ORVANE_TERM

}  // namespace
