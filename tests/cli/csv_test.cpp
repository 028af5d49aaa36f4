#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/csv.h"
#include "platform/exceptions.h"

namespace orvane::cli {
namespace {

std::vector<CsvRecord> ReadAll(const std::string& text) {
    std::istringstream in(text);
    CsvReader reader(in);
    std::vector<CsvRecord> records;
    CsvRecord record;
    while (reader.ReadRecord(record)) records.push_back(record);
    return records;
}

TEST(CsvReader, SplitsRecordsAndFields) {
    const struct {
        const char* input;
        std::vector<std::vector<std::string>> fields;
        std::vector<std::string> texts;
    } cases[] = {
        {"a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}, {"a,b,c", "1,2,3"}},
        {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, {"a,b", "1,2"}},
        {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}, {"a,b", "1,2"}},  // no line end at the end
        {",\n", {{"", ""}}, {","}},
        {"\n", {{""}}, {""}},
        {"\"x,y\",\"say \"\"hi\"\"\"\n", {{"x,y", "say \"hi\""}}, {"\"x,y\",\"say \"\"hi\"\"\""}},
        {"\"two\nlines\",b\n", {{"two\nlines", "b"}}, {"\"two\nlines\",b"}},
        {"\"a\r\n\"\r\n", {{"a\r\n"}}, {"\"a\r\n\""}},
        {"ab\"c,\"q\"d\n", {{"ab\"c", "qd"}}, {"ab\"c,\"q\"d"}},  // stray quotes taken as they stand
        {" 1 , 2 \n", {{" 1 ", " 2 "}}, {" 1 , 2 "}},
    };
    for (const auto& c : cases) {
        const std::vector<CsvRecord> records = ReadAll(c.input);
        ASSERT_EQ(records.size(), c.fields.size()) << c.input;
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].fields, c.fields[i]) << c.input;
            EXPECT_EQ(records[i].text, c.texts[i]) << c.input;
            EXPECT_EQ(records[i].FieldCount(), c.fields[i].size()) << c.input;
        }
    }
}

TEST(CsvReader, NamesTheLineOfARecord) {
    std::istringstream in("h\n\"a\nb\"\nc\n");
    CsvReader reader(in);
    CsvRecord record;
    std::vector<std::size_t> lines;
    while (reader.ReadRecord(record)) lines.push_back(reader.RecordLine());
    EXPECT_EQ(lines, (std::vector<std::size_t>{1, 2, 4}));
}

TEST(CsvReader, RejectsAnOpenQuoteAndOverlongRecords) {
    EXPECT_THROW(ReadAll("a\n\"never closed\n1,2\n"), Exception);
    EXPECT_THROW(ReadAll(std::string(CsvReader::kMaxRecordBytes + 1, 'x')), Exception);
    EXPECT_NO_THROW(ReadAll(std::string(CsvReader::kMaxRecordBytes, 'x') + "\n"));
}

TEST(CsvRecord, FirstFieldsTextCutsOrPads) {
    const CsvRecord record = ReadAll("\"a,b\",c,d\n").front();
    EXPECT_EQ(record.FirstFieldsText(3), "\"a,b\",c,d");
    EXPECT_EQ(record.FirstFieldsText(1), "\"a,b\"");
    EXPECT_EQ(record.FirstFieldsText(5), "\"a,b\",c,d,,");
}

TEST(AppendCsvField, QuotesOnlyWhenNeeded) {
    const struct {
        const char* value;
        const char* written;
    } cases[] = {
        {"plain text", "plain text"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"'x' is \"bad\"", "\"'x' is \"\"bad\"\"\""},
        {"two\nlines", "\"two\nlines\""},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendCsvField(out, c.value);
        EXPECT_EQ(out, c.written);
        // What is written reads back as the value.
        EXPECT_EQ(ReadAll(out + "\n").front().fields.front(), c.value);
    }
}

}  // namespace
}  // namespace orvane::cli
