// The columns of a header found by name: blanks, other columns, a name given twice, the missing.
#include "formats/csv_header.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/exceptions.h"

namespace orvane::formats {
namespace {

enum Column { kLat, kLon, kTime, kColumns };
constexpr std::array<std::string_view, kColumns> kNames{"lat", "lon", "time"};

CsvRecord RecordOf(const std::string& line) {
    std::istringstream in(line);
    CsvReader reader(in);
    CsvRecord record;
    reader.ReadRecord(record);
    return record;
}

TEST(CsvHeader, FindsItsColumnsByNameAmongOthers) {
    using Positions = std::array<std::optional<std::size_t>, kColumns>;
    const struct {
        const char* name;
        std::string line;
        Positions positions;
    } cases[] = {
        {"in order", "lat,lon,time", {0, 1, 2}},
        {"in another order, among others", "id,time,x,lon,lat", {4, 3, 1}},
        {"blanks and tabs around the names", " lat\t,\tlon , time ", {0, 1, 2}},
        {"a quoted name", "\"lat\",lon", {0, 1, std::nullopt}},
        {"other letters are another name", "LAT,Lon,time", {std::nullopt, std::nullopt, 2}},
        {"a blank inside a name is part of it", "la t,lon", {std::nullopt, 1, std::nullopt}},
        {"an empty header", "", {std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases) {
        const CsvHeader header(RecordOf(c.line), kNames);
        for (std::size_t column = 0; column < kColumns; ++column) {
            EXPECT_EQ(header.Has(column), c.positions[column].has_value()) << c.name;
            if (header.Has(column))
                EXPECT_EQ(header.Position(column), *c.positions[column]) << c.name;
        }
    }
}

TEST(CsvHeader, RefusesAKnownNameGivenTwiceAndNamesTheFirstMissing) {
    const struct {
        const char* name;
        std::string line;
        std::string error;  // empty: none
    } cases[] = {
        {"a known name twice", "lat,lon,lat", "the header names the column 'lat' twice"},
        {"twice once blanks are taken away", "time, time\t",
         "the header names the column 'time' twice"},
        {"an unknown name twice is another reader's business", "x,lat,x,lon,time", ""},
        {"the first missing of the required, in their order", "time",
         "the header has no column 'lat' (needs)"},
        {"the second missing", "lat,time", "the header has no column 'lon' (needs)"},
        {"nothing missing", "lon,lat", ""},
    };
    for (const auto& c : cases) {
        const auto read = [&] {
            CsvHeader(RecordOf(c.line), kNames).Require({kLat, kLon}, " (needs)");
        };
        if (c.error.empty())
            EXPECT_NO_THROW(read()) << c.name;
        else
            EXPECT_THAT(read, ::testing::ThrowsMessage<Exception>(c.error)) << c.name;
    }
}

TEST(CsvHeader, KeepsItsFieldsWhenTheReaderReusesItsRecord) {
    std::istringstream in(" lat ,lon,extra\n1,2,3\n");
    CsvReader reader(in);
    CsvRecord record;
    ASSERT_TRUE(reader.ReadRecord(record));
    const CsvHeader header(record, kNames);
    ASSERT_TRUE(reader.ReadRecord(record));
    EXPECT_EQ(header.Fields(), (std::vector<std::string>{"lat", "lon", "extra"}));
    EXPECT_EQ(header.FieldCount(), 3u);
    EXPECT_EQ(record.fields[header.Position(kLon)], "2");
}

TEST(CsvHeader, TellsAFormatByAFieldWithoutRefusingAnything) {
    const CsvRecord record = RecordOf("date, f107,date");
    EXPECT_TRUE(CsvHeader::HasField(record, "f107"));
    EXPECT_TRUE(CsvHeader::HasField(record, "date"));
    EXPECT_FALSE(CsvHeader::HasField(record, "ap"));
}

}  // namespace
}  // namespace orvane::formats
