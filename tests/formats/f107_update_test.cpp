// Tables of daily F10.7 from the space-weather file users download, their 81-day means, and the
// joining of a downloaded table into an existing one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "formats/f107_means.h"
#include "formats/f107_merge.h"
#include "formats/f107_table.h"
#include "formats/f107_table_text.h"
#include "formats/gzip_input.h"
#include "formats/gzip_output.h"
#include "platform/exceptions.h"
#include "platform/number_text.h"
#include "support/coefficient_fixture.h"

namespace orvane::formats {
namespace {

constexpr const char* kSpaceWeatherHeader =
    "DATE,BSRN,ND,KP1,KP2,KP3,KP4,KP5,KP6,KP7,KP8,KP_SUM,AP1,AP2,AP3,AP4,AP5,AP6,AP7,AP8,AP_AVG,"
    "CP,C9,ISN,F10.7_OBS,F10.7_ADJ,F10.7_DATA_TYPE,F10.7_OBS_CENTER81,F10.7_OBS_LAST81,"
    "F10.7_ADJ_CENTER81,F10.7_ADJ_LAST81\n";

F107Table Parsed(const std::string& text, const std::string& name = "SW.csv") {
    std::istringstream in(text);
    return F107Table::Parse(in, name);
}

std::string ErrorOf(const std::string& text) {
    try {
        Parsed(text);
    } catch (const Exception& error) {
        return error.Message();
    }
    return "no error";
}

// A row of the space-weather file: the date, its F10.7_ADJ and type, AP_AVG and the file's own
// centred mean; the other columns as such files fill them.
std::string SpaceWeatherRow(const CalendarDate& date, double adjusted, const char* type,
                            const std::string& ap = "5", double centred = 99.9) {
    return date.Text() + ",2628,6,33,10,10,7,10,17,30,30,147,18,4,4,3,4,6,15,15," + ap +
           ",0.5,2,129,150.0," + ShortestFloatText(static_cast<float>(adjusted)) + "," + type +
           ",127.8,126.3," + ShortestFloatText(static_cast<float>(centred)) + ",125.1\n";
}

CalendarDate Day(int index) {  // 2020-01-01 + index
    return DateOf(CalendarDate{2020, 1, 1}.Days() + std::chrono::days(index));
}

// `count` observed days whose flux rises by 0.1 sfu a day from 100: every centred mean is the
// day's own value and every trailing one the value of 40 days before.
std::string RisingSpaceWeatherFile(int count) {
    std::string text = kSpaceWeatherHeader;
    for (int i = 0; i < count; ++i) text += SpaceWeatherRow(Day(i), 100 + i * 0.1, "OBS");
    return text;
}

TEST(SpaceWeatherFile, GivesCentredMeansThenTrailingOnesAtTheEndAndTheFilesAtTheStart) {
    const F107Table table = Parsed(RisingSpaceWeatherFile(200));
    ASSERT_EQ(table.Days().size(), 200u);
    EXPECT_EQ(table.Sources(), std::vector<std::string>{"SW.csv"});
    const struct {
        int day;
        float mean;
        Mean81Kind kind;
    } cases[] = {
        {0, 99.9f, Mean81Kind::kGiven},  // days before the first are missing: the file's column
        {39, 99.9f, Mean81Kind::kGiven},
        {40, 104.0f, Mean81Kind::kCentred},
        {159, 115.9f, Mean81Kind::kCentred},
        {160, 112.0f, Mean81Kind::kTrailing},  // days after the last are missing
        {199, 115.9f, Mean81Kind::kTrailing},
    };
    for (const auto& c : cases) {
        const F107Day& day = table.Days()[static_cast<std::size_t>(c.day)];
        EXPECT_EQ(day.f107Mean81, c.mean) << c.day;
        EXPECT_EQ(day.mean81Kind, c.kind) << c.day;
        EXPECT_EQ(day.type, F107Type::kObserved);
    }
    EXPECT_EQ(table.Days()[7].f107, 100.7f);
    EXPECT_EQ(table.Days()[7].ap, 5);
}

TEST(SpaceWeatherFile, FillsTheDaysBetweenForecastRowsAndLooksThemUpOnlyWhenAsked) {
    const std::string text =
        std::string(kSpaceWeatherHeader) + SpaceWeatherRow(Day(0), 100, "OBS") +
        SpaceWeatherRow(Day(1), 110, "INT", "7", 101) +
        SpaceWeatherRow(Day(2), 120, "PRD", "9", 102) + SpaceWeatherRow(Day(6), 80, "PRM", "", 106);
    const F107Table table = Parsed(text);
    ASSERT_EQ(table.Days().size(), 7u);
    EXPECT_EQ(table.RangeText(), "2020-01-01 to 2020-01-02, forecast to 2020-01-07");
    EXPECT_EQ(table.LastObserved()->Text(), "2020-01-02");
    EXPECT_EQ(table.Days()[1].type, F107Type::kInterpolated);
    const float between[] = {120, 110, 100, 90, 80};  // linear from the PRD row to the PRM row
    const float means[] = {102, 103, 104, 105, 106};
    for (int i = 0; i < 5; ++i) {
        const F107Day& day = table.Days()[static_cast<std::size_t>(2 + i)];
        EXPECT_EQ(day.type, F107Type::kForecast);
        EXPECT_EQ(day.mean81Kind, Mean81Kind::kGiven);
        EXPECT_EQ(day.f107, between[i]) << i;
        EXPECT_EQ(day.f107Mean81, means[i]) << i;
    }
    EXPECT_EQ(table.Days()[2].ap, 9);
    EXPECT_FALSE(table.Days()[3].ap.has_value());

    EXPECT_FALSE(table.Value(Day(3), F107Kind::kDaily, false).has_value());
    const std::optional<F107Value> forecast = table.Value(Day(3), F107Kind::kDaily, true);
    ASSERT_TRUE(forecast.has_value());
    EXPECT_EQ(forecast->value, 110.0f);
    EXPECT_EQ(forecast->Description(), "the forecast daily value");
    EXPECT_EQ(forecast->Token(), "daily-forecast");
    const std::optional<F107Value> interpolated = table.Value(Day(1), F107Kind::kDaily, false);
    ASSERT_TRUE(interpolated.has_value());
    EXPECT_EQ(interpolated->Description(), "the interpolated daily value");
    EXPECT_EQ(table.Value(Day(0), F107Kind::kMean81, false)->Description(),
              "the 81-day mean given by the file");
}

TEST(SpaceWeatherFile, RefusesFilesItCannotUseNamingTheLine) {
    const std::string header = kSpaceWeatherHeader;
    const std::string first = SpaceWeatherRow(Day(0), 100, "OBS");
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"DATE,F10.7_ADJ\n2020-01-01,100\n",
         "F10.7 table 'SW.csv' line 1: the header is neither date,f107,f107_81day,ap nor that of "
         "a space-weather file (DATE,...,F10.7_ADJ,F10.7_DATA_TYPE,...)"},
        {header, "F10.7 table 'SW.csv': the file has no observed days (OBS or INT)"},
        {header + SpaceWeatherRow(Day(0), 100, "PRD"),
         "F10.7 table 'SW.csv' line 2: a forecast row before any observed day"},
        {header + SpaceWeatherRow(Day(0), 100, "EST"),
         "F10.7 table 'SW.csv' line 2: F10.7_DATA_TYPE: 'EST' is none of OBS, INT, PRD, PRM"},
        {header + first + SpaceWeatherRow(Day(2), 100, "OBS"),
         "F10.7 table 'SW.csv' line 3: the observed days jump from 2020-01-01 to 2020-01-03 (they "
         "need every day)"},
        {header + first + SpaceWeatherRow(Day(0), 100, "OBS"),
         "F10.7 table 'SW.csv' line 3: the date 2020-01-01 does not follow 2020-01-01 (the file "
         "needs its days in order)"},
        {header + first + SpaceWeatherRow(Day(1), 100, "PRD") + SpaceWeatherRow(Day(2), 100, "OBS"),
         "F10.7 table 'SW.csv' line 4: an observed day (2020-01-03) after the forecast rows"},
        {header + first + SpaceWeatherRow(Day(64), 100, "PRM"),
         "F10.7 table 'SW.csv' line 3: the forecast jumps from 2020-01-01 to 2020-03-05 (more than "
         "62 days between its rows)"},
        {header + SpaceWeatherRow(Day(0), 0, "OBS"),
         "F10.7 table 'SW.csv' line 2: F10.7_ADJ: '0' is not a positive flux"},
        {header + SpaceWeatherRow(Day(0), 100, "OBS", "x"),
         "F10.7 table 'SW.csv' line 2: AP_AVG: 'x' is not a valid integer value"},
        {header + "2020-01-01,1,2\n",
         "F10.7 table 'SW.csv' line 2: the row does not have the header's 31 fields"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.text), c.message) << c.text;
}

TEST(F107Means, AreMadeOnlyOverObservedDays) {
    F107Table table = Parsed(RisingSpaceWeatherFile(100));
    std::vector<F107Day> days(table.Days().begin(), table.Days().end());
    EXPECT_EQ(CentredMean81(days, 50), 105.0f);
    EXPECT_EQ(TrailingMean81(days, 80), 104.0f);
    EXPECT_FALSE(CentredMean81(days, 39).has_value());
    EXPECT_FALSE(CentredMean81(days, 60).has_value());  // its window runs past the last day
    EXPECT_FALSE(TrailingMean81(days, 79).has_value());
    days[95].type = F107Type::kForecast;
    EXPECT_FALSE(CentredMean81(days, 55).has_value());
    EXPECT_EQ(CentredMean81(days, 54), 105.4f);
    // Rounded to tenths: 80 days of 100 and one of 100.1 average to 100.0012...
    for (F107Day& day : days) day = {day.date, 100.0f, 0, {}, F107Type::kObserved};
    days[45].f107 = 100.1f;
    days[46].f107 = 104.1f;  // with it 100.0518..., which rounds up
    EXPECT_EQ(CentredMean81(days, 45), 100.1f);
    days[46].f107 = 100.0f;
    EXPECT_EQ(CentredMean81(days, 45), 100.0f);
}

// A table in this project's format of observed days `first` .. `first + count - 1` from the
// rising series, its means as the space-weather reader makes them.
F107Table RisingTable(int first, int count, double offset = 0) {
    std::string text = kSpaceWeatherHeader;
    for (int i = first; i < first + count; ++i)
        text += SpaceWeatherRow(Day(i), 100 + i * 0.1 + offset, "OBS");
    return Parsed(text, "rising.csv");
}

TEST(F107Merge, AddsTheNewDaysAndMakesTheMeansThatTheyCompleteAgain) {
    const F107Table base = RisingTable(0, 150);
    const F107Table offered = RisingTable(100, 150);
    const F107Merge merged = MergeF107Tables(base, offered, true, "new.csv");
    const F107Table& table = merged.table;
    ASSERT_EQ(table.Days().size(), 250u);
    EXPECT_EQ(merged.report.observedAdded, 100u);
    EXPECT_EQ(merged.report.firstAdded->Text(), Day(150).Text());
    EXPECT_EQ(merged.report.lastAdded->Text(), Day(249).Text());
    EXPECT_EQ(merged.report.overlapDays, 50u);
    EXPECT_TRUE(merged.report.differences.empty());
    EXPECT_EQ(merged.report.meansChanged, 40u);  // the base's trailing means, now centred
    for (std::size_t i = 40; i < 210; ++i) {
        EXPECT_EQ(table.Days()[i].mean81Kind, Mean81Kind::kCentred) << i;
        EXPECT_EQ(table.Days()[i].f107Mean81, table.Days()[i].f107) << i;
    }
    EXPECT_EQ(table.Days()[249].mean81Kind, Mean81Kind::kTrailing);
    EXPECT_EQ(table.SourceOf(table.Days()[0]), "rising.csv");
    // A second import of the same file changes nothing.
    const F107Merge again = MergeF107Tables(table, offered, true, "new.csv");
    EXPECT_EQ(F107TableText(again.table), F107TableText(table));
    EXPECT_EQ(again.report.observedAdded, 0u);
    EXPECT_EQ(again.report.meansChanged, 0u);
}

TEST(F107Merge, KeepsTheTablesDaysWhereTheFileDiffersAndListsThem) {
    std::string text = kSpaceWeatherHeader;
    for (int i = 100; i < 200; ++i)
        text += SpaceWeatherRow(Day(i), i == 120 ? 400 : 100 + i * 0.1, "OBS");  // a flare day
    const F107Merge merged = MergeF107Tables(RisingTable(0, 150), Parsed(text), false, "sw.csv");
    ASSERT_EQ(merged.report.differences.size(), 1u);
    EXPECT_EQ(merged.report.differences[0].date.Text(), Day(120).Text());
    EXPECT_EQ(merged.report.differences[0].kept, 112.0f);
    EXPECT_EQ(merged.report.differences[0].offered, 400.0f);
    EXPECT_EQ(merged.table.Find(Day(120))->f107, 112.0f);
}

TEST(F107Merge, RefusesAFileOfAnotherIndexOrWithAGap) {
    const F107Table base = RisingTable(0, 150);
    const struct {
        F107Table offered;
        const char* message;
    } cases[] = {
        {RisingTable(100, 100, 3.0),  // 3 sfu off, as the unadjusted flux is
         "other.csv disagrees with the F10.7 table: on 2020-04-10 its F10.7 is 113, the table's "
         "110; over the 50 days both hold the daily values differ by a median of 3 sfu, more "
         "than 0.15 (another index or unit?)"},
        {RisingTable(160, 10),
         "other.csv leaves a gap in the F10.7 table: no day from 2020-05-30 to 2020-06-08"},
    };
    for (const auto& c : cases) {
        EXPECT_THAT([&] { MergeF107Tables(base, c.offered, true, "other.csv"); },
                    testing::ThrowsMessage<Exception>(testing::StrEq(c.message)));
    }
}

TEST(F107Merge, ObservationsReplaceForecastsAndTheNewestForecastWins) {
    const auto fileWith = [](int observed, int forecastFrom, int forecastTo, double forecast) {
        std::string text = kSpaceWeatherHeader;
        for (int i = 0; i < observed; ++i) text += SpaceWeatherRow(Day(i), 100, "OBS");
        for (int i = forecastFrom; i <= forecastTo; ++i)
            text += SpaceWeatherRow(Day(i), forecast, "PRD");
        return Parsed(text);
    };
    const F107Table older = fileWith(100, 100, 130, 90);
    const F107Table newer = fileWith(110, 110, 120, 95);
    const F107Table merged = MergeF107Tables(older, newer, true, "newer.csv").table;
    EXPECT_EQ(merged.LastObserved()->Text(), Day(109).Text());
    EXPECT_EQ(merged.Find(Day(105))->type, F107Type::kObserved);
    EXPECT_EQ(merged.Find(Day(115))->f107, 95.0f);  // the newer file's forecast
    EXPECT_EQ(merged.Find(Day(125))->f107, 90.0f);  // beyond it, the older one's
    EXPECT_EQ(merged.Last().Text(), Day(130).Text());
    const F107Table observedOnly = MergeF107Tables(older, newer, false, "newer.csv").table;
    EXPECT_EQ(observedOnly.Find(Day(115))->f107, 90.0f);
}

TEST(F107TableText, ReadsBackAsTheSameTableAndCompressesToTheSameBytes) {
    std::string text = std::string(kSpaceWeatherHeader) + SpaceWeatherRow(Day(0), 100, "OBS") +
                       SpaceWeatherRow(Day(1), 110, "INT", "") +
                       SpaceWeatherRow(Day(3), 120, "PRM", "", 102);
    const F107Table table = Parsed(text, "dir/sw, \"quoted\".csv");
    const std::string written = F107TableText(table);
    EXPECT_EQ(written,
              "date,f107,f107_81day,ap,type,f107_81day_kind,source\n"
              "2020-01-01,100,99.9,5,observed,given,\"sw, \"\"quoted\"\".csv\"\n"
              "2020-01-02,110,99.9,,interpolated,given,\"sw, \"\"quoted\"\".csv\"\n"
              "2020-01-03,115,101,,forecast,given,\"sw, \"\"quoted\"\".csv\"\n"
              "2020-01-04,120,102,,forecast,given,\"sw, \"\"quoted\"\".csv\"\n");
    EXPECT_EQ(F107TableText(Parsed(written, "t.csv")), written);
    const std::string compressed = GzipCompressed(written);
    EXPECT_EQ(GzipCompressed(written), compressed);
    test::TemporaryDirectory directory;
    const std::string file = (directory / "t.csv.gz").string();
    test::WriteBytes(file, std::vector<unsigned char>(compressed.begin(), compressed.end()));
    EXPECT_EQ(F107TableText(F107Table::Read(file)), written);
}

}  // namespace
}  // namespace orvane::formats
