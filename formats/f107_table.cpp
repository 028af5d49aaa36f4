#include "formats/f107_table.h"

#include <array>
#include <cmath>
#include <string_view>

#include "formats/csv.h"
#include "formats/gzip_input.h"
#include "platform/exceptions.h"
#include "platform/float_store.h"
#include "platform/number_text.h"

namespace orvane::formats {

namespace {

enum Column { kDate, kF107, kMean81, kAp, kColumns };
constexpr std::array<std::string_view, kColumns> kColumnNames{"date", "f107", "f107_81day", "ap"};

class TableReader {
public:
    TableReader(std::istream& in, const std::string& name) : reader_(in), name_(name) {}

    std::vector<F107Day> ReadDays() {
        CsvRecord record;
        if (!reader_.ReadRecord(record)) Fail("the table is empty");
        ReadHeader(record);
        std::vector<F107Day> days;
        while (reader_.ReadRecord(record)) {
            if (record.text.empty() && !record.overlong) continue;
            days.push_back(ReadDay(record));
            if (days.size() > 1 && days.back().date.Days() !=
                                       days[days.size() - 2].date.Days() + std::chrono::days(1)) {
                Fail("the date " + days.back().date.Text() + " does not follow " +
                     days[days.size() - 2].date.Text() + " (the table needs every day, in order)");
            }
        }
        if (days.empty()) {
            line_ = 0;
            Fail("the table has no days");
        }
        return days;
    }

private:
    [[noreturn]] void Fail(const std::string& message) const {
        std::string where = "F10.7 table '" + name_ + "'";
        if (line_ > 0) where += " line " + std::to_string(line_);
        throw Exception(where + ": " + message);
    }

    void ReadHeader(const CsvRecord& header) {
        line_ = reader_.RecordLine();
        columns_ = header.FieldCount();
        std::array<bool, kColumns> found{};
        for (std::size_t i = 0; i < header.FieldCount(); ++i) {
            for (int c = 0; c < kColumns; ++c) {
                if (header.fields[i] != kColumnNames[c] || found[c]) continue;
                found[c] = true;
                index_[c] = i;
            }
        }
        for (int c = 0; c < kColumns; ++c) {
            if (!found[c])
                Fail("the header has no column '" + std::string(kColumnNames[c]) +
                     "' (it needs date,f107,f107_81day,ap)");
        }
    }

    float ReadFlux(const CsvRecord& record, Column column) const {
        const std::string& text = record.fields[index_[column]];
        float value = 0;
        try {
            value = StoreSingle(ParseFloatText(text, '.'));
        } catch (const Exception& error) {
            Fail(std::string(kColumnNames[column]) + ": " + error.Message());
        }
        if (!(value > 0) || !std::isfinite(value))
            Fail(std::string(kColumnNames[column]) + ": '" + text + "' is not a positive flux");
        return value;
    }

    F107Day ReadDay(const CsvRecord& record) {
        line_ = reader_.RecordLine();
        if (record.overlong || record.FieldCount() != columns_)
            Fail("the row does not have the header's " + std::to_string(columns_) + " fields");
        F107Day day;
        const std::string& dateText = record.fields[index_[kDate]];
        const std::optional<CalendarDate> date = ParseCalendarDate(dateText);
        if (!date) Fail("date: '" + dateText + "' is not a date of the calendar (YYYY-MM-DD)");
        day.date = *date;
        day.f107 = ReadFlux(record, kF107);
        day.f107Mean81 = ReadFlux(record, kMean81);
        try {
            day.ap = ParseIntegerText(record.fields[index_[kAp]]);
        } catch (const Exception& error) {
            Fail("ap: " + error.Message());
        }
        return day;
    }

    CsvReader reader_;
    const std::string& name_;
    std::size_t line_ = 0;
    std::size_t columns_ = 0;
    std::array<std::size_t, kColumns> index_{};
};

}  // namespace

F107Table F107Table::Read(const std::string& fileName) {
    GzipInputFile file(fileName, "F10.7 table");
    return Parse(file.Stream(), fileName);
}

F107Table F107Table::Parse(std::istream& in, const std::string& name) {
    F107Table table;
    table.days_ = TableReader(in, name).ReadDays();
    return table;
}

const F107Day* F107Table::Find(const CalendarDate& date) const {
    const int64_t offset = (date.Days() - First().Days()).count();
    if (offset < 0 || offset >= static_cast<int64_t>(days_.size())) return nullptr;
    return &days_[static_cast<std::size_t>(offset)];
}

std::string F107Table::RangeText() const {
    return First().Text() + " to " + Last().Text();
}

}  // namespace orvane::formats
