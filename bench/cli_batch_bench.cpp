// Throughput of `orvane batch`: rows per second through RunBatch on a generated 1-million-row
// CSV input, in memory (on 1 and on 8 threads) and from a file on disk to a file on disk; the same
// with a receiver's rows (an ISO 8601 time, azimuth and elevation, F10.7 given or from the table);
// and the pieces of one row.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>

#include "cli/batch.h"
#include "cli/f107_options.h"
#include "formats/csv.h"
#include "platform/number_text.h"
#include "support/coefficient_fixture.h"

namespace {

constexpr int kRows = 1'000'000;

// Rows spread over the inputs the model covers, written as a user's script would write them.
const std::string& GeneratedInput() {
    static const std::string input = [] {
        std::mt19937 generator(2024);
        std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180), ut(0, 24),
            f107(60, 250);
        std::uniform_int_distribution<int> month(1, 12), day(1, 28);
        std::string text = "id,lat,lon,ut,month,day,f107\n";
        char row[128];
        for (int i = 0; i < kRows; ++i) {
            std::snprintf(row, sizeof row, "%d,%.3f,%.3f,%.4f,%d,%d,%.1f\n", i, lat(generator),
                          lon(generator), ut(generator), month(generator), day(generator),
                          f107(generator));
            text += row;
        }
        return text;
    }();
    return input;
}

// A receiver's rows: times spread over 2017, lines of sight above 5 degrees elevation.
const std::string& GeneratedSlantInput(bool withF107) {
    static std::string inputs[2];
    std::string& text = inputs[withF107 ? 1 : 0];
    if (!text.empty()) return text;
    std::mt19937 generator(2025);
    std::uniform_real_distribution<double> lat(-80, 80), lon(-180, 180), azimuth(0, 360),
        elevation(5, 90), f107(60, 250);
    std::uniform_int_distribution<int> month(1, 12), day(1, 28), hour(0, 23), minute(0, 59),
        second(0, 59);
    text = withF107 ? "id,time,lat,lon,azimuth,elevation,f107\n"
                    : "id,time,lat,lon,azimuth,elevation\n";
    char row[160];
    for (int i = 0; i < kRows; ++i) {
        const int length = std::snprintf(
            row, sizeof row, "%d,2017-%02d-%02dT%02d:%02d:%02dZ,%.3f,%.3f,%.2f,%.2f", i,
            month(generator), day(generator), hour(generator), minute(generator), second(generator),
            lat(generator), lon(generator), azimuth(generator), elevation(generator));
        text.append(row, static_cast<std::size_t>(length));
        if (withF107) {
            std::snprintf(row, sizeof row, ",%.1f", f107(generator));
            text += row;
        }
        text += '\n';
    }
    return text;
}

const orvane::CoefficientSet& Coefficients() {
    static const orvane::CoefficientSet set = orvane::test::RandomCoefficients(8);
    return set;
}

void BM_BatchInMemory(benchmark::State& state) {
    const std::string& input = GeneratedInput();
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out;
        const orvane::cli::BatchSummary summary =
            orvane::cli::RunBatch(in, out, Coefficients(), std::nullopt);
        benchmark::DoNotOptimize(summary);
        if (summary.rows != kRows) state.SkipWithError("not every row was read");
    }
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(kRows) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// An output that takes every byte and keeps none, as /dev/null does.
class DiscardingBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// The same rows on 1 thread (record by record) and on 8 (pieces of rows on the thread pool,
// written in order): the ratio of their rows/s is what the threads gain. The output is
// discarded, so that the growth of an in-memory text (copies, page faults) on the writing thread
// is not what is measured.
void BM_BatchOnThreads(benchmark::State& state) {
    const std::string& input = GeneratedInput();
    orvane::cli::BatchSettings settings;
    settings.threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        std::istringstream in(input);
        DiscardingBuffer discard;
        std::ostream out(&discard);
        const orvane::cli::BatchSummary summary =
            orvane::cli::RunBatch(in, out, Coefficients(), settings);
        benchmark::DoNotOptimize(summary);
        if (summary.rows != kRows) state.SkipWithError("not every row was read");
    }
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(kRows) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchOnThreads)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// Rows with a time, azimuth and elevation: slant TEC at the pierce point of each line of sight,
// with F10.7 from the f107 column (argument 1) or from the shipped table (0).
void BM_BatchTimeAndLineOfSight(benchmark::State& state) {
    const bool withF107 = state.range(0) == 1;
    const std::string& input = GeneratedSlantInput(withF107);
    orvane::cli::F107OptionTexts texts;
    texts.table = ORVANE_BENCH_DATA_DIR "/f107_daily.csv.gz";
    orvane::cli::F107Source f107(texts, "aio.bin");
    orvane::cli::BatchSettings settings;
    settings.f107 = &f107;
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out;
        const orvane::cli::BatchSummary summary =
            orvane::cli::RunBatch(in, out, Coefficients(), settings);
        benchmark::DoNotOptimize(summary);
        if (summary.rows != kRows || summary.failedRows != 0)
            state.SkipWithError("not every row was computed");
    }
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(kRows) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchTimeAndLineOfSight)
    ->ArgName("f107_column")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_BatchFileToFile(benchmark::State& state) {
    orvane::test::TemporaryDirectory directory;
    {
        std::ofstream file(directory / "in.csv", std::ios::binary);
        file << GeneratedInput();
    }
    for (auto _ : state) {
        std::ifstream in(directory / "in.csv", std::ios::binary);
        std::ofstream out(directory / "out.csv", std::ios::binary | std::ios::trunc);
        benchmark::DoNotOptimize(orvane::cli::RunBatch(in, out, Coefficients(), 1575.42e6L));
    }
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(kRows) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchFileToFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseFloatText(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(orvane::ParseFloatText("125.3", '.'));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseFloatText);

void BM_FormatResultText(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(orvane::FormatResultText(16.3971058564151L, '.'));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatResultText);

void BM_CsvReadRecord(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "17,-12.345,123.456,13.7500,3,4,125.3\n";
    orvane::formats::CsvRecord record;
    for (auto _ : state) {
        std::istringstream in(text);
        orvane::formats::CsvReader reader(in);
        while (reader.ReadRecord(record)) benchmark::DoNotOptimize(record.fields.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CsvReadRecord);

// Records over the size limit are read to their end without being kept: bytes per second
// through the reader for 8 records of 8 MiB each, quoted with commas and line breaks inside.
void BM_CsvSkipOverlongRecords(benchmark::State& state) {
    constexpr int kRecords = 8;
    std::string field(8 << 20, 'x');
    for (std::size_t i = 0; i < field.size(); i += 64) field[i] = i % 128 == 0 ? ',' : '\n';
    std::string text;
    for (int i = 0; i < kRecords; ++i) text += "\"" + field + "\",1,2\n";
    orvane::formats::CsvRecord record;
    for (auto _ : state) {
        std::istringstream in(text);
        orvane::formats::CsvReader reader(in);
        int overlong = 0;
        while (reader.ReadRecord(record)) overlong += record.overlong ? 1 : 0;
        if (overlong != kRecords) state.SkipWithError("a record over the limit was not marked");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CsvSkipOverlongRecords)->Unit(benchmark::kMillisecond);

}  // namespace
