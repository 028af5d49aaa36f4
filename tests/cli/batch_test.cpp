/*
 * Runs RunBatch on CSV text held in memory streams and compares the whole output text, the summary
 * counts and the error messages with what is expected. The expected numbers are not typed in: they
 * come from the model library, called directly with the coefficient set that RunBatch gets, and
 * are formatted by FormatResultText as the output is. Two thin helpers run a batch on a string,
 * one with an optional frequency and one with full settings. The thread tests use a third, which
 * also catches a stopping error and keeps the output written before it, so that a run on one
 * thread can serve as the reference for runs on several threads.
 */
#include "cli/batch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/f107_options.h"
#include "cli/group_delay.h"
#include "formats/csv.h"
#include "model/line_of_sight.h"
#include "model/slant_tec.h"
#include "model/tec_model.h"
#include "platform/exceptions.h"
#include "platform/number_text.h"
#include "support/coefficient_fixture.h"
#include "support/failing_input.h"

namespace orvane::cli {

using formats::CsvReader;
namespace {

// The path is joined by the compiler from adjacent string literals, so ORVANE_TEST_DATA_DIR has to
// be defined as a quoted string.
const std::string kF107Table = ORVANE_TEST_DATA_DIR "/f107_daily.csv.gz";

// The set is built on the first call and then shared by every test. RunBatch and the expected
// values must use this same set, or their texts would differ in each row.
const CoefficientSet& Coefficients() {
    static const CoefficientSet set = test::RandomCoefficients(7);
    return set;
}

// The tec text of one row, as the model library computes it.
std::string TecText(float lat, float lon, float ut, int32_t month, int32_t day, float f107) {
    // The order here is not that of the parameters: F10.7 comes before month and day in
    // ModelInputs. A swap would still compile, as the values are all numbers.
    const ModelInputs inputs{lat, lon, ut, f107, month, day};
    return FormatResultText(EvaluateTec(Coefficients(), LocateInputs(inputs)), '.');
}

struct Batch {
    std::string out;
    BatchSummary summary;
};

// Without a frequency the output has no delay_m column; with one it follows tec. Exceptions are
// not caught here, and the tests of refused headers rely on that.
Batch RunOn(const std::string& input, std::optional<long double> frequency = std::nullopt) {
    std::istringstream in(input);
    std::ostringstream out;
    Batch batch;
    batch.summary = RunBatch(in, out, Coefficients(), frequency);
    batch.out = out.str();
    return batch;
}

TEST(RunBatch, AppendsTecToEveryRowInAnyColumnOrder) {
    const std::string a = TecText(45, 50, 13.75f, 3, 4, 125.3f);
    const std::string b = TecText(-33.5f, 18.25f, 0.5f, 12, 21, 70);
    // If both rows had the same tec, or the first were 0, the comparison below could pass with
    // rows mixed up or with nothing computed, so the test stops here in that case.
    ASSERT_NE(a, b);
    ASSERT_NE(a, "0");

    const Batch batch = RunOn(
        "station,f107,day,month,ut,lon,lat,note\n"
        "A,125.3,4,3,13.75,50,45,\"first, quoted\"\n"
        "B,70,21,12,0.5,18.25,-33.5,\n");
    // A computed row ends in a comma because its error field is empty. Row B has an empty note,
    // hence the two commas before its tec. The quoted note of row A comes back with its quotes, as
    // the input columns are copied as written.
    EXPECT_EQ(batch.out,
              "station,f107,day,month,ut,lon,lat,note,tec,error\n"
              "A,125.3,4,3,13.75,50,45,\"first, quoted\"," +
                  a +
                  ",\n"
                  "B,70,21,12,0.5,18.25,-33.5,," +
                  b + ",\n");
    EXPECT_EQ(batch.summary.rows, 2u);
    EXPECT_EQ(batch.summary.failedRows, 0u);
}

TEST(RunBatch, AddsTheGroupDelayColumn) {
    const ModelInputs inputs{45, 50, 13.75f, 125.3f, 3, 4};
    const long double tec = EvaluateTec(Coefficients(), LocateInputs(inputs));
    const Batch batch = RunOn("lat,lon,ut,month,day,f107\n45,50,13.75,3,4,125.3\n", 1575.42e6L);
    // The expected delay is computed from the long double tec, not from its printed text. The two
    // new columns stand between the input's columns and the error column.
    EXPECT_EQ(batch.out, "lat,lon,ut,month,day,f107,tec,delay_m,error\n45,50,13.75,3,4,125.3," +
                             FormatResultText(tec, '.') + "," +
                             FormatResultText(GroupDelayMetres(tec, 1575.42e6L), '.') + ",\n");
}

TEST(RunBatch, ReportsAFailedRowInItsErrorColumnAndGoesOn) {
    const std::string good = TecText(45, 50, 13.75f, 3, 4, 125.3f);
    // The first and last rows are good, and the six between them each fail in their own way. 1E39
    // is above the largest float, about 3.4e38, so it overflows as it is read. 540 is refused
    // because the upper bound of the longitude is exclusive. The good row at the end shows that no
    // failure disturbs a later row.
    const Batch batch = RunOn(
        "lat,lon,ut,month,day,f107\n"
        "45,50,13.75,3,4,125.3\n"
        "45,50,13.75,3 ,4,125.3\n"
        "45.0,\"50,0\",13.75,3,4,125.3\n"
        "45,540,13.75,3,4,125.3\n"
        "45,50,13.75,3,4,1E39\n"
        "45,50,13.75,3,4\n"
        "45,50,13.75,3,4,125.3,extra\n"
        "45,50,13.75,3,4,125.3\n");
    // The short row is filled up to the header: after its five fields come an empty f107 and an
    // empty tec, then the error. The long row keeps its seventh field, but behind the error
    // column, so that tec and error stay under their headings. Messages that contain a comma are
    // quoted.
    EXPECT_EQ(
        batch.out,
        "lat,lon,ut,month,day,f107,tec,error\n"
        "45,50,13.75,3,4,125.3," +
            good +
            ",\n"
            "45,50,13.75,3 ,4,125.3,,month: '3 ' is not a valid integer value\n"
            "45.0,\"50,0\",13.75,3,4,125.3,,\"lon: '50,0' is not a valid floating point value\"\n"
            "45,540,13.75,3,4,125.3,,Longitude 540 is outside the range the model covers "
            "(greater than -210 and less than 540 degrees)\n"
            "45,50,13.75,3,4,1E39,,f107: Floating point overflow\n"
            "45,50,13.75,3,4,,,\"the row has 5 fields, the header 6\"\n"
            "45,50,13.75,3,4,125.3,,\"the row has 7 fields, the header 6; the fields beyond the "
            "header follow the error column\",extra\n"
            "45,50,13.75,3,4,125.3," +
            good + ",\n");
    EXPECT_EQ(batch.summary.rows, 8u);
    EXPECT_EQ(batch.summary.failedRows, 6u);
}

TEST(RunBatch, ReadsLineEndsByteOrderMarksAndQuotedHeadersAndSkipsBlankLines) {
    const std::string good = TecText(45, 50, 13.75f, 3, 4, 125.3f);
    // The byte order mark is dropped from the output, spaces and quotes in the header are kept,
    // and every line end is written as a line feed. The mark can stand directly before "lat" in
    // the literal only because l is not a hex digit; a header starting with a to f would be taken
    // into the \xBF escape.
    const struct {
        const char* input;
        const char* header;
    } cases[] = {
        {"\xEF\xBB\xBFlat, lon, ut, month, day, f107\r\n\r\n45,50,13.75,3,4,125.3\r\n\n",
         "lat, lon, ut, month, day, f107"},
        {"\xEF\xBB\xBF\"lat\",\"lon\",\"ut\",\"month\",\"day\",\"f107\"\n45,50,13.75,3,4,125.3\n",
         "\"lat\",\"lon\",\"ut\",\"month\",\"day\",\"f107\""},
        {"lat,lon,ut,month,day,f107\r45,50,13.75,3,4,125.3\r\r", "lat,lon,ut,month,day,f107"},
        {"\xEF\xBB\xBFlat,lon,ut,month,day,f107\r45,50,13.75,3,4,125.3",
         "lat,lon,ut,month,day,f107"},
    };
    for (const auto& c : cases) {
        const Batch batch = RunOn(c.input);
        EXPECT_EQ(batch.out,
                  std::string(c.header) + ",tec,error\n45,50,13.75,3,4,125.3," + good + ",\n")
            << c.input;
        // The blank lines are not counted as rows, and a last row with no line end is.
        EXPECT_EQ(batch.summary.rows, 1u);
    }
}

// A record over the limit is one failed row with the header's columns empty; the rows around
// it are computed, so the output has a row for every row of the input.
TEST(RunBatch, ARecordOverTheLimitIsAFailedRow) {
    const std::string good = TecText(45, 50, 13.75f, 3, 4, 125.3f);
    const std::string row = "45,50,13.75,3,4,125.3";
    // Line feeds inside quotes belong to the field, so this is one record although it spans over a
    // million lines. The field alone has kMaxRecordBytes bytes, and the quotes and the other
    // fields take the record over the limit.
    const std::string overlong =
        "\"" + std::string(CsvReader::kMaxRecordBytes, '\n') + "\",1,2,3,4,5";
    const Batch batch =
        RunOn("site,lat,lon,ut,month,day,f107\nA," + row + "\n" + overlong + "\nB," + row + "\n");
    // The eight commas are the seven empty input columns and the empty tec. The delay run below
    // has eight as well, from six input columns, tec and delay_m. The line number is that of the
    // record's first line.
    const std::string error =
        ",,,,,,,,line 3: a record longer than 1048576 bytes is not read (its fields are left "
        "empty)\n";
    EXPECT_EQ(batch.out, "site,lat,lon,ut,month,day,f107,tec,error\nA," + row + "," + good + ",\n" +
                             error + "B," + row + "," + good + ",\n");
    EXPECT_EQ(batch.summary.rows, 3u);
    EXPECT_EQ(batch.summary.failedRows, 1u);
    // With the delay column, the row has one empty field more.
    const Batch delay = RunOn("lat,lon,ut,month,day,f107\n" + overlong + "\n", 1575.42e6L);
    EXPECT_TRUE(
        delay.out.starts_with("lat,lon,ut,month,day,f107,tec,delay_m,error\n,,,,,,,,line 2: "))
        << delay.out;
}

// An overlong row can be reported in the error column, but without a header there are no columns
// to report in, so this one stops the run with an exception.
TEST(RunBatch, RejectsAHeaderOverTheLimit) {
    EXPECT_THAT(
        [] {
            RunOn("lat,lon,ut,month,day,f107," + std::string(CsvReader::kMaxRecordBytes, 'x') +
                  "\n");
        },
        testing::ThrowsMessage<Exception>(
            testing::StrEq("line 1: the header is longer than 1048576 bytes")));
}

TEST(RunBatch, RejectsAHeaderItCannotUse) {
    // The header with LAT also lacks a column lat, yet the message is about the upper case, which
    // tells the user more. The names tec and error are refused in the input because the output
    // would have them twice.
    const struct {
        const char* input;
        const char* message;
    } cases[] = {
        {"", "the input is empty; it needs a header line such as lat,lon,ut,month,day,f107"},
        {"lat,lon,ut,month,f107\n1,2,3,4,5\n",
         "the header has no column 'day' (it needs lat,lon,ut,month,day,f107 in any order; time "
         "may stand for ut,month,day)"},
        {"LAT,lon,ut,month,day,f107\n",
         "the column 'LAT' is not read: input columns are named in lower case ('lat')"},
        {"lat,lon,ut,month,day,f107,lat\n", "the header names the column 'lat' twice"},
        {"lat,lon,ut,month,day,f107,tec\n",
         "the input already has a column 'tec', which batch adds"},
        {"lat,lon,ut,month,day,f107,error\n",
         "the input already has a column 'error', which batch adds"},
    };
    for (const auto& c : cases) {
        // ThrowsMessage calls the function object itself, so the run has to be wrapped in a
        // lambda; called directly, the exception would leave the test before the matcher saw it.
        EXPECT_THAT([&] { RunOn(c.input); },
                    testing::ThrowsMessage<Exception>(testing::StrEq(c.message)))
            << c.input;
    }
}

TEST(RunBatch, AHeaderAloneGivesAHeaderAlone) {
    const Batch batch = RunOn("lat,lon,ut,month,day,f107\n");
    EXPECT_EQ(batch.out, "lat,lon,ut,month,day,f107,tec,error\n");
    EXPECT_EQ(batch.summary.rows, 0u);
}

// The rows of a receiver's day and of a user's script mixed with every kind of failing row,
// blank lines, quoted fields over several lines, each line end, and two records over the limit.
std::string MixedRows(bool lineOfSight) {
    // The two layouts have nine columns each, and the good rows below must keep to that number, or
    // they would fail for their field count.
    std::string text = lineOfSight ? "id,time,lat,lon,azimuth,elevation,height,f107,note\r\n"
                                   : "id,lat,lon,time,ut,month,day,f107,note\r\n";
    // The line end is chosen by i % 3 and the kind of failure by i % 23. The two numbers have no
    // common factor, so over 700 rows each kind meets each line end.
    const char* const lineEnds[] = {"\n", "\r\n", "\r"};
    for (int i = 0; i < 700; ++i) {
        // The steps 37 and 53 spread the places without random numbers, so the input is the same
        // in each run. Latitudes stay in -80 to 79 and longitudes in -180 to 179: row 1 is at -43,
        // -127.
        const std::string lat = std::to_string(-80 + (i * 37) % 160);
        const std::string lon = std::to_string(-180 + (i * 53) % 360);
        char time[32];
        // Days run from 1 to 28 only, so that each one exists in every month.
        std::snprintf(time, sizeof time, "2017-%02d-%02dT%02d:30Z", 1 + i % 12, 1 + i % 28, i % 24);
        const std::string id = std::to_string(i);
        std::string row;
        // Height and f107 are left empty in part of these rows: height is given in every fourth,
        // and f107 is missing in every third, which then needs the F10.7 table for its date.
        if (lineOfSight) {
            row = id + "," + std::string(time) + "," + lat + "," + lon + "," +
                  std::to_string(i % 360) + "," + std::to_string(5 + i % 80) + "," +
                  (i % 4 == 0 ? "120" : "") + "," + (i % 3 == 0 ? "" : "150") + ",n";
        } else if (i % 2 == 0) {
            // Even rows give ut, month and day and leave time empty; odd rows do the reverse. Both
            // ways of giving the time thus alternate within each piece of two or more rows.
            row = id + "," + lat + "," + lon + ",,13.75," + std::to_string(1 + i % 12) + ",4," +
                  std::to_string(70 + i % 150) + ",n";
        } else {
            // The note holds a comma, doubled quotes and a line feed, so this one record covers
            // two lines. Cutting the input into pieces at line feeds alone would split it.
            row = id + "," + lat + "," + lon + "," + std::string(time) + ",,,," +
                  (i % 3 == 0 ? "" : "99.5") + ",\"a, \"\"quoted\"\"\nnote\"";
        }
        switch (i % 23) {
            case 3:
                // The row already begins with its id, so x and the id become the second field and
                // the rest moves along: row 3 turns into 3,x3,31,-21 and so on, with ten fields
                // against nine in the header.
                row = id + ",x" + row;
                break;  // a bad latitude or time
            case 5:
                row += ",beyond,\"the header\"";
                break;
            case 7:
                row = id + ",1,2";
                break;
            case 11:
                row = "\n";
                break;  // a blank line
            case 13:
                row = id + ",45,50,2030-01-01T00:00Z,,,,,n";
                break;  // outside the table
            default:
                break;
        }
        // This has to follow the switch, whose result it replaces. The remainders of 300 and 500
        // by 23 are 1 and 17, so no row with a failure of its own is lost. The two quotes take the
        // record over the limit.
        if (i == 300) row = "\"" + std::string(CsvReader::kMaxRecordBytes, '\n') + "\"";
        if (i == 500 && !lineOfSight) row = std::string(CsvReader::kMaxRecordBytes + 9, ',');
        text += row + lineEnds[i % 3];
    }
    return text;
}

// The defaulted comparison covers the output, both counts and the error, so one == checks a whole
// run. After a run that stopped, the counts are still 0, because RunBatch returned no summary.
struct BatchRun {
    std::string out;
    uint64_t rows = 0, failedRows = 0;
    std::string error;  // the message of an error that stopped the run

    bool operator==(const BatchRun&) const = default;
};

BatchRun RunIn(std::istream& in, unsigned threads, std::size_t pieceRecords,
               const std::string& f107Table) {
    F107OptionTexts texts;
    texts.table = f107Table;
    // The source is made anew for each run, so a table read in one run cannot help the next. The
    // settings hold only its address, so it has to live until RunBatch has returned.
    F107Source f107(texts, "aio.bin");
    BatchSettings settings;
    settings.delays = {{"L1", 1575.42e6L}};
    settings.f107 = &f107;
    settings.threads = threads;
    settings.pieceRecords = pieceRecords;
    std::ostringstream out;
    BatchRun run;
    try {
        const BatchSummary summary = RunBatch(in, out, Coefficients(), settings);
        run.rows = summary.rows;
        run.failedRows = summary.failedRows;
    } catch (const std::exception& error) {
        run.error = error.what();
    }
    // The output is taken after the try block, on success and on failure alike, so that the rows
    // written before an error can be compared too.
    run.out = out.str();
    return run;
}

BatchRun RunText(const std::string& input, unsigned threads, std::size_t pieceRecords,
                 const std::string& f107Table = kF107Table) {
    std::istringstream in(input);
    return RunIn(in, threads, pieceRecords, f107Table);
}

// Threads and rows per piece to compare with one thread.
constexpr std::pair<unsigned, std::size_t> kPieceRuns[] = {
    {2, 3}, {8, 1}, {8, 64}, {8, kBatchPieceRecords}};

TEST(RunBatchOnThreads, WritesTheTextOfOneThreadInEveryPieceSize) {
    for (const bool lineOfSight : {false, true}) {
        const std::string input = MixedRows(lineOfSight);
        const BatchRun one = RunText(input, 1, kBatchPieceRecords);
        ASSERT_EQ(one.error, "");
        // These bounds make sure that the reference run itself is a fair mixture. 30 of the 700
        // rows are blank, which leaves 670, and the four failing cases of the switch give 123
        // failed rows, to which the records over the limit are added.
        EXPECT_GT(one.rows, 600u);
        EXPECT_GT(one.failedRows, 100u);
        EXPECT_LT(one.failedRows, one.rows / 2);
        for (const auto& [threads, pieceRecords] : kPieceRuns) {
            EXPECT_TRUE(RunText(input, threads, pieceRecords) == one)
                << threads << " threads, pieces of " << pieceRecords << " rows";
        }
    }
}

// The F10.7 table is needed first in the middle of the input and cannot be read; the input ends
// inside a quoted field; the input cannot be read after its first rows.
TEST(RunBatchOnThreads, StopsWhereOneThreadStopsWithTheSameRowsWritten) {
    // This header is 31 bytes long with its line feed, and rows.substr(31) below relies on that to
    // take the data rows without it. A change to the header has to change that number too.
    std::string rows = "lat,lon,time,ut,month,day,f107\n";
    for (int i = 0; i < 300; ++i) rows += "45,50,,13.75,3,4,125.3\n";
    // The first input has 300 good rows on each side of the row that needs the missing table.
    // Threads may have later rows at hand when that row fails, and none of them may appear in the
    // output. The second input opens a quote in its last row.
    const std::string stopping[][2] = {
        {rows + "45,50,2017-01-01T12:00Z,,,,\n" + rows.substr(31), "missing.csv"},
        {rows + "45,50,,13.75,3,4,\"125.3\n", kF107Table},
    };
    for (const auto& [input, table] : stopping) {
        const BatchRun one = RunText(input, 1, kBatchPieceRecords, table);
        ASSERT_NE(one.error, "");
        for (const auto& [threads, pieceRecords] : kPieceRuns) {
            EXPECT_TRUE(RunText(input, threads, pieceRecords, table) == one)
                << one.error << ": " << threads << " threads, pieces of " << pieceRecords;
        }
    }
    EXPECT_EQ(RunText(stopping[1][0], 8, 3).error,
              "line 302: a quoted field is not closed before the end of the input");

    // Read in small pieces, and as a file's buffer reads (which loses a large request that
    // fails), failing after half of the input and after most of it.
    std::string longRows = rows;
    // Adds the 300 rows 40 times more, which makes about 283,000 bytes against 6,931, so that the
    // failure is also met after many pieces have been read.
    for (int i = 0; i < 40; ++i) longRows += rows.substr(31);
    using Reads = test::FailingInput::Reads;
    for (const Reads reads : {Reads::kSmallPieces, Reads::kLikeAFile}) {
        for (const std::string* input : {&rows, &longRows}) {
            // Each data row has 23 bytes, and in both inputs both of these points fall inside a
            // row. The run therefore has to stop with a row partly read.
            for (const std::size_t goodBytes : {input->size() / 2, input->size() - 100}) {
                const auto failingRun = [&](unsigned threads, std::size_t pieceRecords) {
                    // Reading uses the stream up, so each run needs a FailingInput of its own.
                    test::FailingInput failing(*input, goodBytes, reads);
                    return RunIn(failing.Stream(), threads, pieceRecords, kF107Table);
                };
                const BatchRun one = failingRun(1, kBatchPieceRecords);
                EXPECT_EQ(one.error, "read error: iostream error");
                // The last thing written is a complete computed row; nothing of the row cut off by
                // the failure may show.
                EXPECT_TRUE(one.out.ends_with(",\n")) << one.out;
                for (const auto& [threads, pieceRecords] : kPieceRuns) {
                    EXPECT_TRUE(failingRun(threads, pieceRecords) == one)
                        << threads << " threads, " << goodBytes << " good bytes of "
                        << input->size();
                }
            }
        }
    }
}

}  // namespace
}  // namespace orvane::cli

namespace orvane::cli {
namespace {

// Does what RunOn does, for the overload of RunBatch that takes full settings. The unnamed
// namespace opened again above is the same one as before, so Coefficients, TecText and Batch can
// still be used here.
Batch RunWith(const std::string& input, const BatchSettings& settings) {
    std::istringstream in(input);
    std::ostringstream out;
    Batch batch;
    batch.summary = RunBatch(in, out, Coefficients(), settings);
    batch.out = out.str();
    return batch;
}

BatchSettings StationAt(float lat, float lon, float height) {
    BatchSettings settings;
    // The second member tells whether a height was given, and here 0 stands for none. A station at
    // height 0 can thus be used for vertical TEC, while the height of 10 in a test below is
    // refused.
    settings.station = FixedStation{{lat, lon, height}, height != 0};
    return settings;
}

// The fields of a row after its first `columns`.
std::string AddedFields(const std::string& row, std::size_t columns) {
    // Counts plain commas, so the skipped fields must not have any inside quotes: for "a,b,c" and
    // 2 columns it gives "c". The row needs at least that many commas, since a failed find plus 1
    // wraps to 0 and the search would start over.
    std::size_t at = 0;
    for (std::size_t i = 0; i < columns; ++i) at = row.find(',', at) + 1;
    return row.substr(at);
}

std::string Lines(const std::string& text, std::size_t line) {
    std::istringstream in(text);
    std::string row;
    for (std::size_t i = 0; i <= line && std::getline(in, row); ++i) {
    }
    return row;
}

// The rows' vertical TEC is evaluated a block of rows at a time: every row's line is the line
// it has alone, its tec that of the model at its inputs; a row whose model overflows (F10.7
// 3e38) and rows with bad fields sit among others of a group, blank lines between them.
TEST(RunBatch, RowsEvaluatedTogetherGiveTheLinesOfRowsAlone) {
    const std::string header = "lat,lon,ut,month,day,f107";
    std::vector<std::string> rows;
    for (int i = 0; i < 150; ++i) {
        const float lat = static_cast<float>(-85 + (i * 37) % 170);
        const float lon = static_cast<float>(-180 + (i * 53) % 360);
        const float ut = static_cast<float>(i % 24) + 0.25f;
        const int32_t month = 1 + i % 12, day = 1 + i % 28;
        // 3e38 still fits a float, so this field is read without error and the overflow comes
        // later, in the model. That differs from 1E39, which fails while the field is read.
        const float f107 = i == 5 ? 3e38f : static_cast<float>(65 + i % 180);
        std::string row = ShortestFloatText(lat) + "," + ShortestFloatText(lon) + "," +
                          ShortestFloatText(ut) + "," + std::to_string(month) + "," +
                          std::to_string(day) + "," + ShortestFloatText(f107);
        if (i == 6) row = "x," + row.substr(row.find(',') + 1);
        if (i == 70) row = "45,50,13.75,14,4,125.3";  // month 14
        rows.push_back(row);
        // The three failing rows have no tec to compare; their lines are checked below against the
        // runs of each row alone.
        if (i != 5 && i != 6 && i != 70) {
            EXPECT_EQ(rows.back() + "," + TecText(lat, lon, ut, month, day, f107) + ",",
                      Lines(RunOn(header + "\n" + row + "\n").out, 1))
                << i;
        }
    }
    std::string input = header + "\n";
    // A blank line follows rows 4, 13, 22 and so on. These shift the line numbers of the input but
    // leave nothing in the output.
    for (std::size_t i = 0; i < rows.size(); ++i) input += rows[i] + (i % 9 == 4 ? "\n\n" : "\n");
    const Batch batch = RunOn(input);
    EXPECT_EQ(batch.summary.rows, rows.size());
    EXPECT_EQ(batch.summary.failedRows, 3u);
    std::string expected = header + ",tec,error\n";
    for (const std::string& row : rows)
        expected += Lines(RunOn(header + "\n" + row + "\n").out, 1) + "\n";
    EXPECT_EQ(batch.out, expected);
    EXPECT_THAT(Lines(batch.out, 6), testing::HasSubstr("Floating point overflow"));
}

// Every column that names an input of the calculator is either used or refused: none is passed
// through as if it had been taken (x,y,z with no satellite once gave vertical TEC without a word).
TEST(RunBatch, RefusesColumnsOfInputsItWouldNotUse) {
    const std::string times = "time,";
    // Each input is a header with no rows, so the refusal has to come from the header alone. For a
    // position with missing coordinates, the message names both the columns found and those that
    // lack.
    const struct {
        std::string header;
        bool station;
        const char* message;
    } cases[] = {
        {"time,lat,lon,x,y,z", false,
         "the header gives the receiver twice, by lat,lon and by x,y,z (its ECEF position): give "
         "one"},
        {"time,x,y,z", false,
         "the columns x,y,z are a receiver's ECEF position, for a line of sight, and the header "
         "has no satellite (sat_x,sat_y,sat_z) nor azimuth,elevation; vertical TEC is at lat,lon"},
        {"time,x,y,z,height,sat_x,sat_y,sat_z", false,
         "the column 'height' is not used: x,y,z give the receiver's height"},
        {"time,lat,lon,height", false,
         "the column 'height' is a receiver's height for a line of sight, and the header has "
         "none (azimuth,elevation or sat_x,sat_y,sat_z)"},
        {"time,lat,lon,sat_x,sat_y", false,
         "the header names the columns 'sat_x', 'sat_y' but not 'sat_z' (a satellite's ECEF "
         "position needs "
         "sat_x, sat_y and sat_z)"},
        {"time,x,sat_x,sat_y,sat_z", false,
         "the header names the column 'x' but not 'y', 'z' (a receiver's ECEF position needs x, y "
         "and z)"},
        {"time,lat,lon,azimuth,elevation,sat_x,sat_y,sat_z", false,
         "the header gives the line of sight twice, by azimuth,elevation and by "
         "sat_x,sat_y,sat_z: give one"},
        {"time,lat,sat_x,sat_y,sat_z", true,
         "the column 'lat' gives a receiver, and the command line gives a fixed station for "
         "every row: give one"},
        {"time,height,sat_x,sat_y,sat_z", true,
         "the column 'height' gives a receiver, and the command line gives a fixed station for "
         "every row: give one"},
        {"time,Sat_X,sat_y,sat_z", true,
         "the column 'Sat_X' is not read: input columns are named in lower case ('sat_x')"},
        {"time,sat_x,sat_y,sat_z", false,
         "the header has no column 'lat' (it needs lat,lon,ut,month,day,f107 in any order; time "
         "may stand for ut,month,day; or x,y,z, or --lat --lon for a fixed station)"},
        {"time,lat,lon,elevation_used,azimuth,elevation", false,
         "the input already has a column 'elevation_used', which batch adds"},
    };
    for (const auto& c : cases) {
        BatchSettings settings = c.station ? StationAt(45, 50, 0) : BatchSettings{};
        // Taken together, these lines ask for the elevation in the cases with a station and in the
        // one whose header has elevation_used, where that name has to clash with a column that
        // batch adds. The other cases ask for nothing.
        settings.with.elevation = true;
        if (!c.station) settings.with = {};
        if (c.header.find("elevation_used") != std::string::npos) settings.with.elevation = true;
        EXPECT_THAT([&] { RunWith(c.header + "\n", settings); },
                    testing::ThrowsMessage<Exception>(testing::StrEq(c.message)))
            << c.header;
    }
    // A fixed station's height or the values of a line of sight with no line of sight.
    BatchSettings height = StationAt(45, 50, 10);
    EXPECT_THROW(RunWith("time\n", height), Exception);
    BatchSettings with;
    with.with.pierce = true;
    EXPECT_THROW(RunWith("lat,lon,ut,month,day,f107\n", with), Exception);
    // Columns the calculator has no input of are passed through, as before.
    EXPECT_EQ(Lines(RunWith("site,lat,lon,ut,month,day,f107,X1\n", {}).out, 0),
              "site,lat,lon,ut,month,day,f107,X1,tec,error");
}

// A satellite's ECEF position gives the line of sight of its direction from the receiver; the
// same position in kilometres with the km unit gives the same row.
TEST(RunBatch, SatellitesInEcefGiveTheirLineOfSightInMetresOrKilometres) {
    const std::string header = "sv,ut,month,day,f107,sat_x,sat_y,sat_z\n";
    const std::string metres = header + "G01,12,1,1,100,15600000,7540000,20140000\n" +
                               "G02,12,1,1,100,-2000000,16000000,21000000.5\n";
    // The same positions divided by 1000. The half metre of G02 becomes 0.0005 km, so a loss of
    // digits in the conversion could show.
    const std::string kilometres =
        header + "G01,12,1,1,100,15600,7540,20140\n" + "G02,12,1,1,100,-2000,16000,21000.0005\n";
    BatchSettings settings = StationAt(52.38f, 13.07f, 144);
    settings.with.elevation = settings.with.azimuth = settings.with.pierce = true;
    const Batch inMetres = RunWith(metres, settings);
    settings.positionUnit = PositionUnit::kKilometre;
    const Batch inKilometres = RunWith(kilometres, settings);
    ASSERT_EQ(inMetres.summary.failedRows, 0u) << inMetres.out;
    EXPECT_EQ(Lines(inMetres.out, 0),
              "sv,ut,month,day,f107,sat_x,sat_y,sat_z,stec,pierce_lat,pierce_lon,elevation_used,"
              "azimuth_used,error");
    for (std::size_t row = 1; row <= 2; ++row) {
        const std::string m = Lines(inMetres.out, row), km = Lines(inKilometres.out, row);
        // The first eight fields are the input's own, and they differ between the two runs by the
        // unit; only what batch added can be equal.
        EXPECT_EQ(AddedFields(m, 8), AddedFields(km, 8)) << m << "\n" << km;
    }
    const SatelliteDirection direction =
        DirectionToSatellite(52.38f, 13.07f, 144, {15600000, 7540000, 20140000});
    const PiercePoint pierce = PierceShell(
        {52.38f, 13.07f, 144, direction.azimuthDeg, direction.elevationDeg}, ShellModel{});
    // The place goes in through the pierce point. These inputs have zeros for latitude and
    // longitude and bring the time, 12 UT on 1 January, and an F10.7 of 100.
    const ModelInputs at{0, 0, 12, 100, 1, 1};
    EXPECT_EQ(Lines(inMetres.out, 1),
              "G01,12,1,1,100,15600000,7540000,20140000," +
                  FormatResultText(SlantTec(Coefficients(), pierce, at), '.') + "," +
                  FormatResultText(pierce.latitudeDeg, '.') + "," +
                  FormatResultText(pierce.longitudeDeg, '.') + "," +
                  FormatResultText(direction.elevationDeg, '.') + "," +
                  FormatResultText(direction.azimuthDeg, '.') + ",");
}

// A receiver's ECEF position is its geodetic latitude, longitude and height, rounded as fields.
TEST(RunBatch, AReceiverInEcefIsTheRowOfItsGeodeticPosition) {
    // A northern place, a far southern one, and one on the equator with a negative height close to
    // the 180 degree meridian. The satellites below stand 10 degrees further north, at latitudes
    // 62.38, -67.85 and 10, so the cap of 89 is not reached here.
    const GeodeticPosition places[] = {{52.38, 13.07, 144}, {-77.85, 166.67, 98}, {0, -179.5, -20}};
    for (const GeodeticPosition& place : places) {
        const std::array<double, 3> ecef = EcefOfGeodetic(place);
        const ReceiverPlace rounded = ReceiverOfEcef(ecef);
        EXPECT_NEAR(rounded.latitudeDeg, place.latitudeDeg, 1e-5);
        EXPECT_NEAR(rounded.longitudeDeg, place.longitudeDeg, 1e-5);
        EXPECT_NEAR(rounded.heightM, place.heightM, 1e-3);
        const auto text = [](double v) { return FormatResultText(v, '.'); };
        // A satellite high above, to the north.
        const std::array<double, 3> satellite =
            EcefOfGeodetic({std::min(place.latitudeDeg + 10, 89.0), place.longitudeDeg, 20200e3});
        const std::string rest = ",12,3,4,120," + text(satellite[0]) + "," + text(satellite[1]) +
                                 "," + text(satellite[2]) + "\n";
        const Batch byEcef = RunWith("x,y,z,ut,month,day,f107,sat_x,sat_y,sat_z\n" + text(ecef[0]) +
                                         "," + text(ecef[1]) + "," + text(ecef[2]) + rest,
                                     {});
        // Built from the rounded position rather than from place, since the row in ECEF is
        // computed from the rounded values. With the original numbers the last digits could
        // differ.
        const Batch byPlace = RunWith(
            "lat,lon,height,ut,month,day,f107,sat_x,sat_y,sat_z\n" + text(rounded.latitudeDeg) +
                "," + text(rounded.longitudeDeg) + "," + text(rounded.heightM) + rest,
            {});
        const std::string a = Lines(byEcef.out, 1), b = Lines(byPlace.out, 1);
        EXPECT_EQ(AddedFields(a, 10), AddedFields(b, 10)) << a << "\n" << b;
        // The error field has to be empty, or two rows that failed alike would pass as equal.
        EXPECT_TRUE(a.ends_with(",")) << a;
    }
}

// Satellites below the horizon (or the lowest elevation asked for): a failed row that names its
// line and the elevation, or, when asked, a row left out and counted.
TEST(RunBatch, ASatelliteBelowTheHorizonFailsItsRowOrIsLeftOut) {
    const std::string input =
        "sv,ut,month,day,f107,sat_x,sat_y,sat_z\n"
        "up,12,1,1,100,15600000,7540000,20140000\n"
        "down,12,1,1,100,-15600000,-7540000,-20140000\n"
        "\n"
        "km,12,1,1,100,15600,7540,20140\n"
        "low,12,1,1,100,4000000,21000000,15000000\n";
    BatchSettings settings = StationAt(45, 50, 0);
    settings.with.elevation = true;
    const Batch failing = RunWith(input, settings);
    EXPECT_EQ(failing.summary.rows, 4u);
    EXPECT_EQ(failing.summary.failedRows, 2u);
    EXPECT_EQ(
        Lines(failing.out, 2),
        "down,12,1,1,100,-15600000,-7540000,-20140000,,,line 3: The satellite is below "
        "the horizon: elevation -76.3326 degrees (--skip-below-horizon leaves such rows out)");
    EXPECT_EQ(Lines(failing.out, 3),
              "km,12,1,1,100,15600,7540,20140,,,\"The satellite position 15600,7540,20140 m is "
              "26.5674838853814 km from the Earth's centre, inside the Earth: ECEF coordinates are "
              "taken in metres; for kilometres (as SP3 files give them) add --position-unit km\"");
    const std::string low = Lines(failing.out, 4);
    // The line ends with the elevation and an empty error field. The search starts before the
    // closing comma and so finds the one in front of the elevation: from "...,30.1," it takes
    // 30.1.
    const double elevation = std::stod(low.substr(low.rfind(',', low.size() - 2) + 1));
    ASSERT_GT(elevation, 0) << low;

    // One degree above the elevation of the row low, so that this row, computed in the first run,
    // now falls under the limit as well as the row down.
    settings.horizon.minElevationDeg = static_cast<float>(elevation + 1);
    settings.horizon.skip = true;
    const Batch skipping = RunWith(input, settings);
    EXPECT_EQ(skipping.summary.rows, 2u);
    EXPECT_EQ(skipping.summary.skippedRows, 2u);
    EXPECT_EQ(skipping.summary.failedRows, 1u);  // the position in km stays a failed row
    EXPECT_EQ(Lines(skipping.out, 1), Lines(failing.out, 1));
    EXPECT_EQ(Lines(skipping.out, 2), Lines(failing.out, 3));
    EXPECT_EQ(Lines(skipping.out, 3), "");

    // An elevation column below the horizon is the same row error.
    const Batch angles =
        RunWith("lat,lon,ut,month,day,f107,azimuth,elevation\n45,50,12,1,1,100,10,-0.5\n", {});
    EXPECT_EQ(Lines(angles.out, 1),
              "45,50,12,1,1,100,10,-0.5,,line 2: The satellite is below the horizon: elevation "
              "-0.5 degrees (--skip-below-horizon leaves such rows out)");
}

TEST(RunBatch, CountsTheComputedRowsWithALongitudeOutsideTheUsualRange) {
    // All four longitudes lie between -210 and 540, which the model takes, so the last row fails
    // only by its month 14. Of the computed ones, -190 and 539 are counted.
    const Batch batch = RunWith(
        "lat,lon,ut,month,day,f107\n45,-190,12,1,1,100\n45,180,12,1,1,100\n45,539,12,1,1,100\n"
        "45,-200,12,14,1,100\n",
        {});
    EXPECT_EQ(batch.summary.outsideLongitudeRows, 2u);  // not the failed row, nor 180
    EXPECT_EQ(Lines(batch.out, 1), "45,-190,12,1,1,100," + TecText(45, -190, 12, 1, 1, 100) + ",");
    // A fixed station outside counts in every row.
    EXPECT_EQ(RunWith("ut,month,day,f107\n12,1,1,100\n13,1,1,100\n", StationAt(45, 200, 0))
                  .summary.outsideLongitudeRows,
              2u);
}

}  // namespace
}  // namespace orvane::cli
