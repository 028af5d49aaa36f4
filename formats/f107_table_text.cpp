#include "formats/f107_table_text.h"

#include <array>
#include <filesystem>
#include <map>
#include <optional>

#include "formats/csv_header.h"
#include "formats/f107_rows.h"
#include "platform/exceptions.h"
#include "platform/number_text.h"

namespace orvane::formats {

namespace {

enum Column { kDate, kF107, kMean81, kAp, kType, kMean81Kind, kSource, kColumns };
constexpr std::array<std::string_view, kColumns> kColumnNames{
    "date", "f107", "f107_81day", "ap", "type", "f107_81day_kind", "source"};

constexpr std::array<std::string_view, 3> kTypeWords{"observed", "interpolated", "forecast"};
constexpr std::array<std::string_view, 3> kMean81KindWords{"centred", "trailing", "given"};

// The position of `word` in `words`, nothing when it is not one of them.
template <std::size_t N>
std::optional<std::size_t> WordIndex(const std::array<std::string_view, N>& words,
                                     std::string_view word) {
    for (std::size_t i = 0; i < N; ++i) {
        if (words[i] == word) return i;
    }
    return std::nullopt;
}

template <std::size_t N>
std::string WordList(const std::array<std::string_view, N>& words) {
    std::string text;
    for (std::string_view word : words) text += (text.empty() ? "" : ", ") + std::string(word);
    return text;
}

class ProjectTableReader {
public:
    ProjectTableReader(CsvReader& reader, const CsvRecord& header, const std::string& name)
        : reader_(reader), name_(name), columns_(header.FieldCount()), header_(ReadHeader(header)) {
        sources_.push_back(std::filesystem::path(name).filename().string());
    }

    F107Table ReadRows() {
        CsvRecord record;
        std::vector<F107Day> days;
        while (reader_.ReadRecord(record)) {
            if (record.text.empty() && !record.overlong) continue;
            line_ = reader_.RecordLine();
            days.push_back(ReadDay(record));
            if (days.size() > 1 && days.back().date.Days() !=
                                       days[days.size() - 2].date.Days() + std::chrono::days(1)) {
                Fail("the date " + days.back().date.Text() + " does not follow " +
                     days[days.size() - 2].date.Text() + " (the table needs every day, in order)");
            }
        }
        line_ = 0;
        if (days.empty()) Fail("the table has no days");
        return F107Table(std::move(days), std::move(sources_));
    }

private:
    [[noreturn]] void Fail(const std::string& message) const {
        ThrowF107TableError(name_, line_, message);
    }

    CsvHeader ReadHeader(const CsvRecord& record) const {
        try {
            CsvHeader header(record, kColumnNames);
            header.Require({kDate, kF107, kMean81, kAp}, " (it needs date,f107,f107_81day,ap)");
            return header;
        } catch (const Exception& error) {
            Fail(error.Message());
        }
    }

    const std::string& Field(const CsvRecord& record, Column column) const {
        return record.fields[header_.Position(column)];
    }

    F107Day ReadDay(const CsvRecord& record) {
        if (record.overlong || record.FieldCount() != columns_)
            Fail("the row does not have the header's " + std::to_string(columns_) + " fields");
        F107Day day;
        const std::string& dateText = Field(record, kDate);
        const std::optional<CalendarDate> date = ParseCalendarDate(dateText);
        if (!date) Fail("date: '" + dateText + "' is not a date of the calendar (YYYY-MM-DD)");
        day.date = *date;
        try {
            day.f107 = ParseFlux(Field(record, kF107), kColumnNames[kF107]);
            day.f107Mean81 = ParseFlux(Field(record, kMean81), kColumnNames[kMean81]);
            day.ap = ParseAp(Field(record, kAp), kColumnNames[kAp]);
        } catch (const Exception& error) {
            Fail(error.Message());
        }
        if (header_.Has(kType)) day.type = static_cast<F107Type>(Word(record, kType, kTypeWords));
        if (header_.Has(kMean81Kind))
            day.mean81Kind = static_cast<Mean81Kind>(Word(record, kMean81Kind, kMean81KindWords));
        if (header_.Has(kSource)) day.source = SourceIndex(Field(record, kSource));
        return day;
    }

    template <std::size_t N>
    std::size_t Word(const CsvRecord& record, Column column,
                     const std::array<std::string_view, N>& words) const {
        const std::string& text = Field(record, column);
        if (const auto index = WordIndex(words, text)) return *index;
        Fail(std::string(kColumnNames[column]) + ": '" + text + "' is none of " + WordList(words));
    }

    uint16_t SourceIndex(const std::string& source) {
        if (source.empty()) return 0;
        const auto [place, added] = sourceIndex_.try_emplace(source, sources_.size());
        if (added) {
            if (sources_.size() > UINT16_MAX) Fail("the table names too many sources");
            sources_.push_back(source);
        }
        return static_cast<uint16_t>(place->second);
    }

    CsvReader& reader_;
    const std::string& name_;
    std::size_t columns_;
    std::size_t line_ = 0;
    CsvHeader header_;
    std::vector<std::string> sources_;
    std::map<std::string, std::size_t> sourceIndex_;
};

}  // namespace

bool IsF107TableHeader(const CsvRecord& header) {
    for (const Column c : {kDate, kF107, kMean81, kAp})
        if (!CsvHeader::HasField(header, kColumnNames[c])) return false;
    return true;
}

F107Table ReadF107TableRows(CsvReader& reader, const CsvRecord& header, const std::string& name) {
    return ProjectTableReader(reader, header, name).ReadRows();
}

std::string_view TypeWord(F107Type type) {
    return kTypeWords[static_cast<std::size_t>(type)];
}

std::string_view Mean81KindWord(Mean81Kind kind) {
    return kMean81KindWords[static_cast<std::size_t>(kind)];
}

std::string F107RowText(const F107Table& table, const F107Day& day) {
    std::string row = day.date.Text() + ',' + ShortestFloatText(day.f107) + ',' +
                      ShortestFloatText(day.f107Mean81) + ',';
    if (day.ap) row += std::to_string(*day.ap);
    row += ',';
    row += TypeWord(day.type);
    row += ',';
    row += Mean81KindWord(day.mean81Kind);
    row += ',';
    AppendCsvField(row, table.SourceOf(day));
    row += '\n';
    return row;
}

std::string F107TableText(const F107Table& table) {
    std::string text = "date,f107,f107_81day,ap,type,f107_81day_kind,source\n";
    for (const F107Day& day : table.Days()) text += F107RowText(table, day);
    return text;
}

}  // namespace orvane::formats
