#include "formats/space_weather_file.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "formats/csv_header.h"
#include "formats/f107_means.h"
#include "formats/f107_rows.h"
#include "platform/exceptions.h"
#include "platform/float_store.h"
#include "platform/number_text.h"

namespace orvane::formats {

namespace {

enum Column { kDate, kFlux, kType, kApAverage, kCentred81, kColumns };
constexpr std::array<std::string_view, kColumns> kColumnNames{
    "DATE", "F10.7_ADJ", "F10.7_DATA_TYPE", "AP_AVG", "F10.7_ADJ_CENTER81"};

// The longest span between forecast rows (or from the last observation to the first forecast)
// that is filled in: monthly predictions stand a month apart; a longer gap is no forecast of the
// days in it.
constexpr int64_t kLongestForecastGapDays = 62;

// A row as read, before the gaps between forecast rows are filled.
struct Row {
    F107Day day;
    std::optional<float> fileMean81;  // F10.7_ADJ_CENTER81
    std::size_t line = 0;
};

// `a` + (`b` − `a`) · `step` / `steps`, rounded to tenths as the file writes its values.
float Interpolated(float a, float b, int64_t step, int64_t steps) {
    const long double value =
        a + (static_cast<long double>(b) - a) * static_cast<long double>(step) / steps;
    const int64_t tenths = std::llround(static_cast<double>(value * 10));
    return StoreSingle(
        ParseFloatText(std::to_string(tenths / 10) + '.' + std::to_string(tenths % 10), '.'));
}

class SpaceWeatherReader {
public:
    SpaceWeatherReader(CsvReader& reader, const CsvRecord& header, const std::string& name)
        : reader_(reader),
          name_(name),
          columns_(header.FieldCount()),
          header_(ReadHeader(header)) {}

    F107Table ReadRows() {
        CsvRecord record;
        while (reader_.ReadRecord(record)) {
            if (record.text.empty() && !record.overlong) continue;
            line_ = reader_.RecordLine();
            Add(ReadRow(record));
        }
        line_ = 0;
        if (observed_.empty()) Fail("the file has no observed days (OBS or INT)");
        return Table();
    }

private:
    [[noreturn]] void Fail(const std::string& message) const {
        ThrowF107TableError(name_, line_, message);
    }

    CsvHeader ReadHeader(const CsvRecord& record) const {
        try {
            CsvHeader header(record, kColumnNames);
            header.Require({kDate, kFlux, kType});
            return header;
        } catch (const Exception& error) {
            Fail(error.Message());
        }
    }

    const std::string& Field(const CsvRecord& record, Column column) const {
        return record.fields[header_.Position(column)];
    }

    Row ReadRow(const CsvRecord& record) const {
        if (record.overlong || record.FieldCount() != columns_)
            Fail("the row does not have the header's " + std::to_string(columns_) + " fields");
        Row row;
        row.line = line_;
        const std::string& dateText = Field(record, kDate);
        const std::optional<CalendarDate> date = ParseCalendarDate(dateText);
        if (!date) Fail("DATE: '" + dateText + "' is not a date of the calendar (YYYY-MM-DD)");
        row.day.date = *date;
        row.day.type = TypeOf(Field(record, kType));
        try {
            row.day.f107 = ParseFlux(Field(record, kFlux), kColumnNames[kFlux]);
            if (header_.Has(kApAverage))
                row.day.ap = ParseAp(Field(record, kApAverage), kColumnNames[kApAverage]);
            if (header_.Has(kCentred81) && !Field(record, kCentred81).empty())
                row.fileMean81 = ParseFlux(Field(record, kCentred81), kColumnNames[kCentred81]);
        } catch (const Exception& error) {
            Fail(error.Message());
        }
        return row;
    }

    F107Type TypeOf(const std::string& text) const {
        if (text == "OBS") return F107Type::kObserved;
        if (text == "INT") return F107Type::kInterpolated;
        if (text == "PRD" || text == "PRM") return F107Type::kForecast;
        Fail("F10.7_DATA_TYPE: '" + text + "' is none of OBS, INT, PRD, PRM");
    }

    void Add(Row row) {
        const Row* before = forecast_.empty() ? (observed_.empty() ? nullptr : &observed_.back())
                                              : &forecast_.back();
        if (before != nullptr && row.day.date.Days() <= before->day.date.Days()) {
            Fail("the date " + row.day.date.Text() + " does not follow " + before->day.date.Text() +
                 " (the file needs its days in order)");
        }
        if (row.day.Observed()) {
            if (!forecast_.empty())
                Fail("an observed day (" + row.day.date.Text() + ") after the forecast rows");
            if (before != nullptr &&
                row.day.date.Days() != before->day.date.Days() + std::chrono::days(1)) {
                Fail("the observed days jump from " + before->day.date.Text() + " to " +
                     row.day.date.Text() + " (they need every day)");
            }
            observed_.push_back(row);
        } else {
            if (observed_.empty()) Fail("a forecast row before any observed day");
            if ((row.day.date.Days() - before->day.date.Days()).count() > kLongestForecastGapDays)
                Fail("the forecast jumps from " + before->day.date.Text() + " to " +
                     row.day.date.Text() + " (more than " +
                     std::to_string(kLongestForecastGapDays) + " days between its rows)");
            forecast_.push_back(row);
        }
    }

    // The observed days with their means, then every forecast day, the gaps between forecast
    // rows filled in.
    F107Table Table() {
        std::vector<F107Day> days;
        for (const Row& row : observed_) {
            days.push_back(row.day);
            days.back().mean81Kind = Mean81Kind::kGiven;
        }
        RemakeMeans81(days, [](std::size_t) { return true; });
        for (std::size_t i = 0; i < days.size(); ++i) {
            if (days[i].mean81Kind == Mean81Kind::kGiven) {
                line_ = observed_[i].line;
                days[i].f107Mean81 = FileMean(observed_[i]);
            }
        }
        const Row* anchor = &observed_.back();
        for (const Row& row : forecast_) {
            AddForecast(days, *anchor, row);
            anchor = &row;
        }
        return F107Table(std::move(days), {std::filesystem::path(name_).filename().string()});
    }

    float FileMean(const Row& row) {
        if (!row.fileMean81)
            Fail("F10.7_ADJ_CENTER81 is empty, and the days around are too few to make the mean");
        return *row.fileMean81;
    }

    // The days after `anchor` up to `row`, interpolated between the two, then `row` itself.
    void AddForecast(std::vector<F107Day>& days, const Row& anchor, const Row& row) {
        line_ = row.line;
        const float rowMean = FileMean(row);
        const float anchorMean = anchor.fileMean81 ? *anchor.fileMean81 : days.back().f107Mean81;
        const int64_t steps = (row.day.date.Days() - anchor.day.date.Days()).count();
        for (int64_t step = 1; step <= steps; ++step) {
            F107Day day = step == steps ? row.day : F107Day{};
            day.date = DateOf(anchor.day.date.Days() + std::chrono::days(step));
            day.type = F107Type::kForecast;
            day.mean81Kind = Mean81Kind::kGiven;
            if (step < steps) day.f107 = Interpolated(anchor.day.f107, row.day.f107, step, steps);
            day.f107Mean81 =
                step < steps ? Interpolated(anchorMean, rowMean, step, steps) : rowMean;
            days.push_back(day);
        }
    }

    CsvReader& reader_;
    const std::string& name_;
    std::size_t columns_;
    std::size_t line_ = 0;
    CsvHeader header_;
    std::vector<Row> observed_;
    std::vector<Row> forecast_;
};

}  // namespace

bool IsSpaceWeatherHeader(const CsvRecord& header) {
    for (const Column c : {kDate, kFlux, kType})
        if (!CsvHeader::HasField(header, kColumnNames[c])) return false;
    return true;
}

F107Table ReadSpaceWeatherRows(CsvReader& reader, const CsvRecord& header,
                               const std::string& name) {
    return SpaceWeatherReader(reader, header, name).ReadRows();
}

}  // namespace orvane::formats
