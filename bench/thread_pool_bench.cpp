// The program's pool (RunJobs) against oneTBB's parallel_for in a task_arena of the same thread
// count, on the same jobs: the grid evaluator's parts of one map (global 1-degree and 5-degree
// grids), 100 000 jobs of about a microsecond (the cost of handing out a job) and a few jobs of
// about a millisecond (how evenly the work is spread and how fast sleeping threads wake). Each
// benchmark first runs its work once and checks that the output is bit for bit that of a plain
// loop on one thread; the time of the plain loop is the "Serial" benchmark of each kind.
// The streamed form, RunInOrder, is measured against oneTBB's parallel_pipeline (an in-order
// source, parallel work, an in-order sink, as many items held at once) on the batch's shape:
// items taken one by one, worked on side by side and handed on in order.
// Built only when CMake finds TBB, as a measuring aid: the program itself does not use it.
#include <benchmark/benchmark.h>
#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/task_arena.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "model/tec_grid.h"
#include "platform/ordered_jobs.h"
#include "platform/thread_pool.h"
#include "support/coefficient_fixture.h"

namespace {

// The thread counts compared; 0 stands for one per core.
void ThreadCounts(benchmark::internal::Benchmark* bench) {
    for (int threads : {1, 2, 4, 8, 0}) bench->Arg(threads);
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}

struct OurPool {
    OurPool(unsigned threads, std::size_t /*jobCount*/) : threads_(threads) {}
    template <typename Job>
    void Run(std::size_t jobCount, const Job& job) {
        orvane::RunJobs(jobCount, threads_, job);
    }
    unsigned threads_;
};

// The arena is made once, with as many threads as RunJobs would use, and kept like our pool's
// threads; parallel_for with its default (auto) partitioner, as a program would write it.
struct Tbb {
    Tbb(unsigned threads, std::size_t jobCount)
        : arena_(static_cast<int>(orvane::WorkerCount(threads, jobCount))) {
        arena_.initialize();
    }
    template <typename Job>
    void Run(std::size_t jobCount, const Job& job) {
        arena_.execute([&] {
            tbb::parallel_for(tbb::blocked_range<std::size_t>(0, jobCount),
                              [&](const tbb::blocked_range<std::size_t>& range) {
                                  for (std::size_t i = range.begin(); i != range.end(); ++i) job(i);
                              });
        });
    }
    tbb::task_arena arena_;
};

// A plain loop on the calling thread: the reference output and the serial time.
struct Serial {
    Serial(unsigned /*threads*/, std::size_t /*jobCount*/) {}
    template <typename Job>
    void Run(std::size_t jobCount, const Job& job) {
        for (std::size_t i = 0; i < jobCount; ++i) job(i);
    }
};

template <typename Scheduler>
void RecordThreads(benchmark::State& state, std::size_t jobCount) {
    state.counters["workers"] =
        std::is_same_v<Scheduler, Serial>
            ? 1
            : orvane::WorkerCount(static_cast<unsigned>(state.range(0)), jobCount);
    state.counters["jobs"] = static_cast<double>(jobCount);
}

// --- The grid evaluator's parts ------------------------------------------------------------

std::vector<float> Axis(float first, float step, int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) values.push_back(first + step * static_cast<float>(i));
    return values;
}

// Equal as the 80 bits of the value, not the padding of its 16 bytes.
bool SameBits(const std::vector<long double>& a, const std::vector<long double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], 10) != 0) return false;
    return true;
}

// range(1): the grid step in degrees.
template <typename Scheduler>
void BM_GridMap(benchmark::State& state) {
    const int step = static_cast<int>(state.range(1));
    const orvane::CoefficientSet set = orvane::test::RandomCoefficients(1);
    const orvane::TecGridEvaluator grid(set, Axis(90.0f, -static_cast<float>(step), 180 / step + 1),
                                        Axis(-180.0f, static_cast<float>(step), 360 / step + 1), 3,
                                        21, 150.0f, 1);
    const orvane::TecGridEvaluator::MapParts parts = grid.PartsAt(12.0f);
    Scheduler scheduler(static_cast<unsigned>(state.range(0)), parts.Count());
    std::vector<long double> map(grid.PointCount());
    const auto job = [&](std::size_t part) { parts.Evaluate(part, map.data()); };

    scheduler.Run(parts.Count(), job);
    if (!SameBits(map, grid.EvaluateAt(12.0f, 1))) {
        state.SkipWithError("the map differs from the one of one thread");
        return;
    }
    for (auto _ : state) {
        scheduler.Run(parts.Count(), job);
        benchmark::DoNotOptimize(map.data());
        benchmark::ClobberMemory();
    }
    RecordThreads<Scheduler>(state, parts.Count());
}
void GridArgs(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"threads", "step"});
    for (int step : {1, 5})
        for (int threads : {1, 2, 4, 8, 0}) bench->Args({threads, step});
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK_TEMPLATE(BM_GridMap, OurPool)->Apply(GridArgs);
BENCHMARK_TEMPLATE(BM_GridMap, Tbb)->Apply(GridArgs);
BENCHMARK_TEMPLATE(BM_GridMap, Serial)
    ->ArgNames({"threads", "step"})
    ->Args({1, 1})
    ->Args({1, 5})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// --- Synthetic jobs ------------------------------------------------------------------------

// A chain of dependent integer steps the compiler cannot shorten: about 1.9 ns a step here.
std::uint64_t Spin(std::uint64_t x, std::uint64_t steps) {
    for (std::uint64_t i = 0; i < steps; ++i) {
        x = x * 6364136223846793005u + 1442695040888963407u;
        x ^= x >> 29;
    }
    return x;
}

// `jobCount` jobs of `steps` steps each, job i writing only out[i].
template <typename Scheduler>
void RunSpinJobs(benchmark::State& state, std::size_t jobCount, std::uint64_t steps) {
    Scheduler scheduler(static_cast<unsigned>(state.range(0)), jobCount);
    std::vector<std::uint64_t> out(jobCount);
    const auto job = [&](std::size_t i) { out[i] = Spin(i, steps); };

    scheduler.Run(jobCount, job);
    std::vector<std::uint64_t> expected(jobCount);
    for (std::size_t i = 0; i < jobCount; ++i) expected[i] = Spin(i, steps);
    if (out != expected) {
        state.SkipWithError("the output differs from the plain loop's");
        return;
    }
    for (auto _ : state) {
        scheduler.Run(jobCount, job);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    RecordThreads<Scheduler>(state, jobCount);
}

constexpr std::size_t kTinyJobs = 100'000;
constexpr std::uint64_t kTinySteps = 530;  // about 1 us
constexpr std::size_t kLargeJobs = 24;
constexpr std::uint64_t kLargeSteps = 530'000;  // about 1 ms

template <typename Scheduler>
void BM_TinyJobs(benchmark::State& state) {
    RunSpinJobs<Scheduler>(state, kTinyJobs, kTinySteps);
}
BENCHMARK_TEMPLATE(BM_TinyJobs, OurPool)->Apply(ThreadCounts);
BENCHMARK_TEMPLATE(BM_TinyJobs, Tbb)->Apply(ThreadCounts);
BENCHMARK_TEMPLATE(BM_TinyJobs, Serial)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

template <typename Scheduler>
void BM_LargeJobs(benchmark::State& state) {
    RunSpinJobs<Scheduler>(state, kLargeJobs, kLargeSteps);
}
BENCHMARK_TEMPLATE(BM_LargeJobs, OurPool)->Apply(ThreadCounts);
BENCHMARK_TEMPLATE(BM_LargeJobs, Tbb)->Apply(ThreadCounts);
BENCHMARK_TEMPLATE(BM_LargeJobs, Serial)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Streamed items in order ---------------------------------------------------------------

// `count` items taken in order, each worked on for `steps` steps and handed on in order, with
// four items per worker held at once, as the batch holds its pieces.
struct StreamShape {
    std::size_t count;
    std::uint64_t steps;
};

struct OurStream {
    static void Run(unsigned workers, const StreamShape& shape, std::vector<std::uint64_t>& out) {
        std::size_t next = 0;
        orvane::RunInOrder<std::uint64_t>(
            workers, std::size_t{4} * workers,
            [&](std::uint64_t& item) {
                if (next == shape.count) return false;
                item = next++;
                return true;
            },
            [&](std::uint64_t& item) { item = Spin(item, shape.steps); },
            [&](std::uint64_t& item) {
                out.push_back(item);
                return true;
            });
    }
};

// The arena is made for each run here: parallel_pipeline's tokens bound the items held at once.
struct TbbStream {
    static void Run(unsigned workers, const StreamShape& shape, std::vector<std::uint64_t>& out) {
        tbb::task_arena arena(static_cast<int>(workers));
        std::size_t next = 0;
        arena.execute([&] {
            tbb::parallel_pipeline(
                std::size_t{4} * workers,
                tbb::make_filter<void, std::uint64_t>(
                    tbb::filter_mode::serial_in_order,
                    [&](tbb::flow_control& control) -> std::uint64_t {
                        if (next == shape.count) {
                            control.stop();
                            return 0;
                        }
                        return next++;
                    }) &
                    tbb::make_filter<std::uint64_t, std::uint64_t>(
                        tbb::filter_mode::parallel,
                        [&](std::uint64_t item) { return Spin(item, shape.steps); }) &
                    tbb::make_filter<std::uint64_t, void>(
                        tbb::filter_mode::serial_in_order,
                        [&](std::uint64_t item) { out.push_back(item); }));
        });
    }
};

struct SerialStream {
    static void Run(unsigned /*workers*/, const StreamShape& shape,
                    std::vector<std::uint64_t>& out) {
        for (std::size_t i = 0; i < shape.count; ++i) out.push_back(Spin(i, shape.steps));
    }
};

// range(0): threads as RunJobs counts them; range(1): the steps of one item.
template <typename Stream>
void BM_StreamInOrder(benchmark::State& state) {
    const unsigned workers = std::is_same_v<Stream, SerialStream>
                                 ? 1
                                 : orvane::WorkerCount(static_cast<unsigned>(state.range(0)),
                                                       std::numeric_limits<std::size_t>::max());
    const StreamShape shape{20'000, static_cast<std::uint64_t>(state.range(1))};
    std::vector<std::uint64_t> out, expected;
    out.reserve(shape.count);
    SerialStream::Run(1, shape, expected);
    Stream::Run(workers, shape, out);
    if (out != expected) {
        state.SkipWithError("the items differ from the plain loop's, or their order does");
        return;
    }
    for (auto _ : state) {
        out.clear();
        Stream::Run(workers, shape, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["workers"] = workers;
    state.counters["items"] = static_cast<double>(shape.count);
}
// Items of about 1 us and about 50 us.
void StreamArgs(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"threads", "steps"});
    for (int steps : {530, 26'500})
        for (int threads : {1, 2, 4, 8, 0}) bench->Args({threads, steps});
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK_TEMPLATE(BM_StreamInOrder, OurStream)->Apply(StreamArgs);
BENCHMARK_TEMPLATE(BM_StreamInOrder, TbbStream)->Apply(StreamArgs);
BENCHMARK_TEMPLATE(BM_StreamInOrder, SerialStream)
    ->ArgNames({"threads", "steps"})
    ->Args({1, 530})
    ->Args({1, 26'500})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
