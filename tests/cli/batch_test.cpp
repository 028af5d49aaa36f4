#include "cli/batch.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/group_delay.h"
#include "formats/csv.h"
#include "model/tec_model.h"
#include "platform/exceptions.h"
#include "platform/number_text.h"
#include "support/coefficient_fixture.h"

namespace orvane::cli {

using formats::CsvReader;
namespace {

const CoefficientSet& Coefficients() {
    static const CoefficientSet set = testing::RandomCoefficients(7);
    return set;
}

// The tec text of one row, as the model library computes it.
std::string TecText(float lat, float lon, float ut, int32_t month, int32_t day, float f107) {
    const ModelInputs inputs{lat, lon, ut, f107, month, day};
    return FormatResultText(EvaluateTec(Coefficients(), LocateInputs(inputs)), '.');
}

struct Batch {
    std::string out;
    BatchSummary summary;
};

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
    ASSERT_NE(a, b);
    ASSERT_NE(a, "0");

    const Batch batch = RunOn(
        "station,f107,day,month,ut,lon,lat,note\n"
        "A,125.3,4,3,13.75,50,45,\"first, quoted\"\n"
        "B,70,21,12,0.5,18.25,-33.5,\n");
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
    EXPECT_EQ(batch.out, "lat,lon,ut,month,day,f107,tec,delay_m,error\n45,50,13.75,3,4,125.3," +
                             FormatResultText(tec, '.') + "," +
                             FormatResultText(GroupDelayMetres(tec, 1575.42e6L), '.') + ",\n");
}

TEST(RunBatch, ReportsAFailedRowInItsErrorColumnAndGoesOn) {
    const std::string good = TecText(45, 50, 13.75f, 3, 4, 125.3f);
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
        EXPECT_EQ(batch.summary.rows, 1u);
    }
}

// A record over the limit is one failed row with the header's columns empty; the rows around
// it are computed, so the output has a row for every row of the input.
TEST(RunBatch, ARecordOverTheLimitIsAFailedRow) {
    const std::string good = TecText(45, 50, 13.75f, 3, 4, 125.3f);
    const std::string row = "45,50,13.75,3,4,125.3";
    const std::string overlong =
        "\"" + std::string(CsvReader::kMaxRecordBytes, '\n') + "\",1,2,3,4,5";
    const Batch batch =
        RunOn("site,lat,lon,ut,month,day,f107\nA," + row + "\n" + overlong + "\nB," + row + "\n");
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

TEST(RunBatch, RejectsAHeaderOverTheLimit) {
    try {
        RunOn("lat,lon,ut,month,day,f107," + std::string(CsvReader::kMaxRecordBytes, 'x') + "\n");
        ADD_FAILURE() << "accepted";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "line 1: the header is longer than 1048576 bytes");
    }
}

TEST(RunBatch, RejectsAHeaderItCannotUse) {
    const struct {
        const char* input;
        const char* message;
    } cases[] = {
        {"", "the input is empty; it needs a header line such as lat,lon,ut,month,day,f107"},
        {"lat,lon,ut,month,f107\n1,2,3,4,5\n",
         "the header has no column 'day' (it needs lat,lon,ut,month,day,f107 in any order; time "
         "may stand for ut,month,day)"},
        {"LAT,lon,ut,month,day,f107\n",
         "the header has no column 'lat' (it needs lat,lon,ut,month,day,f107 in any order; time "
         "may stand for ut,month,day)"},
        {"lat,lon,ut,month,day,f107,lat\n", "the header names the column 'lat' twice"},
        {"lat,lon,ut,month,day,f107,tec\n",
         "the input already has a column 'tec', which batch adds"},
        {"lat,lon,ut,month,day,f107,error\n",
         "the input already has a column 'error', which batch adds"},
    };
    for (const auto& c : cases) {
        try {
            RunOn(c.input);
            ADD_FAILURE() << "accepted " << c.input;
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
}

TEST(RunBatch, AHeaderAloneGivesAHeaderAlone) {
    const Batch batch = RunOn("lat,lon,ut,month,day,f107\n");
    EXPECT_EQ(batch.out, "lat,lon,ut,month,day,f107,tec,error\n");
    EXPECT_EQ(batch.summary.rows, 0u);
}

}  // namespace
}  // namespace orvane::cli
