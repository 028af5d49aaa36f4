#include "formats/f107_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/exceptions.h"
#include "support/coefficient_fixture.h"

namespace orvane::formats {
namespace {

F107Table Parsed(const std::string& text) {
    std::istringstream in(text);
    return F107Table::Parse(in, "t.csv");
}

std::string ErrorOf(const std::string& text) {
    try {
        Parsed(text);
    } catch (const Exception& error) {
        return error.Message();
    }
    return "no error";
}

TEST(F107Table, FindsEachDayOfItsRange) {
    const F107Table table = Parsed(
        "ap,f107_81day,date,f107\r\n"
        "4,74.2,2016-12-31,70.1\r\n"
        "\r\n"
        "12,74.15,2017-01-01,70.6\r\n"
        "6,73.9,2017-01-02,71\r\n");
    EXPECT_EQ(table.RangeText(), "2016-12-31 to 2017-01-02");
    const F107Day* day = table.Find({2017, 1, 1});
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->date.Text(), "2017-01-01");
    EXPECT_EQ(day->f107, 70.6f);  // rounded as an --f107 text is
    EXPECT_EQ(day->f107Mean81, 74.15f);
    EXPECT_EQ(day->ap, 12);
    EXPECT_EQ(table.Find({2016, 12, 31})->f107, 70.1f);
    EXPECT_EQ(table.Find({2017, 1, 2})->ap, 6);
    EXPECT_EQ(table.Find({2016, 12, 30}), nullptr);
    EXPECT_EQ(table.Find({2017, 1, 3}), nullptr);
    EXPECT_EQ(table.Find({1, 1, 1}), nullptr);
    EXPECT_EQ(table.Find({9999, 12, 31}), nullptr);
}

TEST(F107Table, RefusesTablesItCannotUse) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "F10.7 table 't.csv': the table is empty"},
        {"date,f107,f107_81day,ap\n", "F10.7 table 't.csv': the table has no days"},
        {"date,f107,ap\n2017-01-01,70,4\n",
         "F10.7 table 't.csv' line 1: the header is neither date,f107,f107_81day,ap nor that of a "
         "space-weather file (DATE,...,F10.7_ADJ,F10.7_DATA_TYPE,...)"},
        {"date,f107,f107_81day,ap,type\n2017-01-01,70,71,4,measured\n",
         "F10.7 table 't.csv' line 2: type: 'measured' is none of observed, interpolated, "
         "forecast"},
        {"date,f107,f107_81day,ap,f107_81day_kind\n2017-01-01,70,71,4,\n",
         "F10.7 table 't.csv' line 2: f107_81day_kind: '' is none of centred, trailing, given"},
        {"date,f107,f107_81day,ap\n2017-01-01,70,71,4\n2017-01-03,70,71,4\n",
         "F10.7 table 't.csv' line 3: the date 2017-01-03 does not follow 2017-01-01 (the table "
         "needs every day, in order)"},
        {"date,f107,f107_81day,ap\n2017-01-02,70,71,4\n2017-01-01,70,71,4\n",
         "F10.7 table 't.csv' line 3: the date 2017-01-01 does not follow 2017-01-02 (the table "
         "needs every day, in order)"},
        {"date,f107,f107_81day,ap\n2017-02-30,70,71,4\n",
         "F10.7 table 't.csv' line 2: date: '2017-02-30' is not a date of the calendar "
         "(YYYY-MM-DD)"},
        {"date,f107,f107_81day,ap\n2017-01-01,,71,4\n",
         "F10.7 table 't.csv' line 2: f107: '' is not a valid floating point value"},
        {"date,f107,f107_81day,ap\n2017-01-01,70,-1,4\n",
         "F10.7 table 't.csv' line 2: f107_81day: '-1' is not a positive flux"},
        {"date,f107,f107_81day,ap\n2017-01-01,70,1e39,4\n",
         "F10.7 table 't.csv' line 2: f107_81day: Floating point overflow"},
        {"date,f107,f107_81day,ap\n2017-01-01,70,71\n",
         "F10.7 table 't.csv' line 2: the row does not have the header's 4 fields"},
        {"date,f107,f107_81day,ap\n2017-01-01,70,71,x\n",
         "F10.7 table 't.csv' line 2: ap: 'x' is not a valid integer value"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), c.message) << c.text;
}

// The shipped table, compressed as it is shipped.
TEST(F107Table, TheShippedTableHoldsEveryDayFrom1958To2026) {
    const F107Table table = F107Table::Read(ORVANE_TEST_DATA_DIR "/f107_daily.csv.gz");
    EXPECT_EQ(table.RangeText(), "1958-01-01 to 2026-04-26");
    EXPECT_EQ(table.Days().size(), 24953u);
    const F107Day* day = table.Find({2017, 1, 1});
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->f107, 70.1f);
    EXPECT_EQ(day->f107Mean81, 74.2f);
    EXPECT_EQ(day->ap, 12);
}

// A table whose text runs past the limit (here a small one; the real one is 512 MiB) is refused by
// name, whatever the text, and an unclosed quote names the table as every fault of it does.
TEST(F107Table, TextBeyondTheLimitAndAnOpenQuoteNameTheTable) {
    test::TemporaryDirectory directory;
    const std::string blank = (directory / "blank.csv").string();
    test::WriteBytes(blank, std::vector<unsigned char>(4096, '\n'));
    EXPECT_THAT(
        [&] { F107Table::Read(blank, 1000); },
        testing::ThrowsMessage<Exception>(testing::AllOf(
            testing::HasSubstr("F10.7 table '" + blank + "'"), testing::HasSubstr("more than"))));
    EXPECT_EQ(ErrorOf("date,f107,f107_81day,ap\n2017-01-01,\"70,71,4\n"),
              "F10.7 table 't.csv', line 2: a quoted field is not closed before the end of the "
              "input");
}

TEST(F107Table, AFileThatCannotBeOpenedIsNamed) {
    try {
        F107Table::Read("/nonexistent/f107.csv.gz");
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(),
                  "Cannot open F10.7 table '/nonexistent/f107.csv.gz': No such file or directory");
    }
}

}  // namespace
}  // namespace orvane::formats
