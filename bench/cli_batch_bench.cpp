// Throughput of `orvane batch`: rows per second through RunBatch on a generated 1-million-row
// CSV input, in memory and from a file on disk to a file on disk; and the pieces of one row.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "cli/batch.h"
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

const orvane::CoefficientSet& Coefficients() {
    static const orvane::CoefficientSet set = orvane::testing::RandomCoefficients(8);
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

void BM_BatchFileToFile(benchmark::State& state) {
    orvane::testing::TemporaryDirectory directory;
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
