#include "cli/batch.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cli/f107_options.h"
#include "cli/group_delay.h"
#include "cli/input_fields.h"
#include "cli/time_options.h"
#include "cli/value_texts.h"
#include "formats/csv.h"
#include "model/slant_tec.h"
#include "model/tec_model.h"
#include "platform/exceptions.h"
#include "platform/number_text.h"

namespace orvane::cli {

using formats::AppendCsvField;
using formats::CsvReader;
using formats::CsvRecord;

namespace {

enum Column {
    kLat,
    kLon,
    kUt,
    kMonth,
    kDay,
    kF107,
    kTime,
    kAzimuth,
    kElevation,
    kHeight,
    kColumns
};
constexpr std::array<std::string_view, kColumns> kColumnNames{
    "lat", "lon", "ut", "month", "day", "f107", "time", "azimuth", "elevation", "height"};
constexpr const char* kNeededColumns =
    "it needs lat,lon,ut,month,day,f107 in any order; time may stand for ut,month,day";

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

struct HeaderLayout {
    std::array<std::optional<std::size_t>, kColumns> index{};
    std::size_t columns = 0;
    bool delay = false;

    bool Has(Column c) const { return index[c].has_value(); }
    bool HasTime() const { return Has(kTime); }
    bool HasMonthDayUt() const { return Has(kUt) && Has(kMonth) && Has(kDay); }
    bool Slant() const { return Has(kAzimuth); }

    // The columns batch adds, in their order.
    std::vector<std::string_view> AddedColumns() const {
        std::vector<std::string_view> added;
        if (HasTime()) added.push_back("f107_used");
        added.push_back(Slant() ? "stec" : "tec");
        if (delay) added.push_back("delay_m");
        added.push_back("error");
        return added;
    }
};

void RequireColumn(const HeaderLayout& layout, Column c) {
    if (!layout.Has(c)) {
        throw Exception("the header has no column '" + std::string(kColumnNames[c]) + "' (" +
                        kNeededColumns + ")");
    }
}

void CheckColumns(const HeaderLayout& layout) {
    RequireColumn(layout, kLat);
    RequireColumn(layout, kLon);
    if (!layout.HasTime()) {
        for (const Column c : {kUt, kMonth, kDay, kF107}) RequireColumn(layout, c);
    }
    if (layout.Has(kAzimuth) != layout.Has(kElevation)) {
        throw Exception(std::string("the header names the column '") +
                        (layout.Has(kAzimuth) ? "azimuth' but not 'elevation'"
                                              : "elevation' but not 'azimuth'") +
                        " (a line of sight needs both)");
    }
}

HeaderLayout ReadHeader(const CsvRecord& header, bool delay) {
    if (header.overlong) {
        throw Exception("line 1: the header is longer than " +
                        std::to_string(CsvReader::kMaxRecordBytes) + " bytes");
    }
    HeaderLayout layout;
    layout.columns = header.FieldCount();
    layout.delay = delay;
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < header.FieldCount(); ++i) {
        const std::string_view name = TrimBlanks(header.fields[i]);
        names.push_back(name);
        for (int c = 0; c < kColumns; ++c) {
            if (name != kColumnNames[c]) continue;
            if (layout.index[c])
                throw Exception("the header names the column '" + std::string(name) + "' twice");
            layout.index[c] = i;
        }
    }
    CheckColumns(layout);
    for (const std::string_view name : names) {
        for (const std::string_view added : layout.AddedColumns()) {
            if (name == added) {
                throw Exception("the input already has a column '" + std::string(name) +
                                "', which batch adds");
            }
        }
    }
    return layout;
}

// The added values of one row (f107_used, tec or stec, delay_m); raises the row's error.
using RowValues = std::vector<std::string>;

class RowComputer {
public:
    RowComputer(const HeaderLayout& layout, const CoefficientSet& coefficients,
                const BatchSettings& settings)
        : layout_(layout), coefficients_(coefficients), settings_(settings) {}

    RowValues Compute(const CsvRecord& record) {
        CheckFieldCount(record);
        record_ = &record;
        ModelInputs inputs;
        inputs.longitude = ReadFloatField("lon", Field(kLon));
        const ModelTime time = ReadTime();
        inputs.ut = time.ut;
        inputs.latitude = ReadFloatField("lat", Field(kLat));
        inputs.month = time.month;
        inputs.day = time.day;
        inputs.f107 = ReadF107(time);

        long double tec = 0;
        if (layout_.Slant()) {
            tec = SlantTec(coefficients_, Pierce(inputs), inputs);
        } else {
            tec = EvaluateTec(coefficients_, LocateInputs(inputs));
        }
        RowValues values;
        if (layout_.HasTime()) values.push_back(FloatText(inputs.f107));
        values.push_back(FormatResultText(tec, kDecimalSeparator));
        if (settings_.frequencyHz) {
            values.push_back(
                FormatResultText(GroupDelayMetres(tec, *settings_.frequencyHz), kDecimalSeparator));
        }
        return values;
    }

private:
    void CheckFieldCount(const CsvRecord& record) const {
        if (record.FieldCount() < layout_.columns) {
            throw Exception("the row has " + std::to_string(record.FieldCount()) +
                            " fields, the header " + std::to_string(layout_.columns));
        }
        if (record.FieldCount() > layout_.columns) {
            throw Exception("the row has " + std::to_string(record.FieldCount()) +
                            " fields, the header " + std::to_string(layout_.columns) +
                            "; the fields beyond the header follow the error column");
        }
    }

    std::string_view Field(Column c) const { return record_->fields[*layout_.index[c]]; }
    bool Given(Column c) const { return layout_.Has(c) && !TrimBlanks(Field(c)).empty(); }

    ModelTime ReadTime() const {
        if (Given(kTime)) {
            if (Given(kUt) || Given(kMonth) || Given(kDay))
                throw Exception("the row has both a time and ut, month or day; give one of them");
            return ReadTimeField(Field(kTime));
        }
        if (!layout_.HasMonthDayUt()) throw Exception("time: the row has none");
        ModelTime time;
        time.ut = ReadFloatField("ut", Field(kUt));
        time.month = ReadIntegerField("month", Field(kMonth));
        time.day = ReadIntegerField("day", Field(kDay));
        return time;
    }

    // The row's f107; with a time column, an empty or missing f107 is the table's value.
    float ReadF107(const ModelTime& time) const {
        if (!layout_.HasTime() || Given(kF107)) return ReadFloatField("f107", Field(kF107));
        if (!time.date)
            throw Exception("f107: none given, and a row without a time has no date to look it up");
        if (settings_.f107 == nullptr)
            throw Exception("f107: none given, and there is no F10.7 table to look it up");
        return settings_.f107->FromTable(*time.date, "f107").value;
    }

    PiercePoint Pierce(const ModelInputs& receiver) const {
        LineOfSight sight;
        sight.latitudeDeg = receiver.latitude;
        sight.longitudeDeg = receiver.longitude;
        sight.azimuthDeg = ReadFloatField("azimuth", Field(kAzimuth));
        sight.elevationDeg = ReadFloatField("elevation", Field(kElevation));
        if (Given(kHeight)) sight.heightM = ReadFloatField("height", Field(kHeight));
        return PierceShell(sight, settings_.shell);
    }

    const HeaderLayout& layout_;
    const CoefficientSet& coefficients_;
    const BatchSettings& settings_;
    const CsvRecord* record_ = nullptr;
};

bool IsBlankRecord(const CsvRecord& record) {
    return record.text.empty() && !record.overlong;
}

std::string OverlongRecordMessage(std::size_t line) {
    return "line " + std::to_string(line) + ": a record longer than " +
           std::to_string(CsvReader::kMaxRecordBytes) +
           " bytes is not read (its fields are left empty)";
}

struct OutputLine {
    std::string text;
    bool failed = false;
};

// The output line of one record: the header's columns of the record, the added columns, and
// the record's fields beyond the header, so that no field of the input is lost. An F10.7 table
// that cannot be read is no fault of the row: it stops the run.
OutputLine MakeOutputLine(const CsvRecord& record, std::size_t line, const HeaderLayout& layout,
                          RowComputer& computer) {
    OutputLine output;
    std::string& out = output.text;
    out = record.FirstFieldsText(layout.columns);
    const std::size_t values = layout.AddedColumns().size() - 1;
    try {
        if (record.overlong) throw Exception(OverlongRecordMessage(line));
        for (const std::string& value : computer.Compute(record)) {
            out += ',';
            out += value;
        }
        out += ',';
    } catch (const F107TableUnavailable&) {
        throw;
    } catch (const Exception& error) {
        output.failed = true;
        out += std::string(values + 1, ',');
        AppendCsvField(out, error.Message());
        out += record.TextAfterFields(layout.columns);
    }
    out += '\n';
    return output;
}

std::string HeaderLine(const CsvRecord& header, const HeaderLayout& layout) {
    std::string line = header.text;
    for (const std::string_view added : layout.AddedColumns()) {
        line += ',';
        line += added;
    }
    return line + '\n';
}

}  // namespace

BatchSummary RunBatch(std::istream& in, std::ostream& out, const CoefficientSet& coefficients,
                      const BatchSettings& settings) {
    CsvReader reader(in);
    CsvRecord record;
    if (!reader.ReadRecord(record)) {
        throw Exception(
            "the input is empty; it needs a header line such as lat,lon,ut,month,day,f107");
    }
    const HeaderLayout layout = ReadHeader(record, settings.frequencyHz.has_value());
    out << HeaderLine(record, layout);

    RowComputer computer(layout, coefficients, settings);
    BatchSummary summary;
    while (reader.ReadRecord(record)) {
        if (IsBlankRecord(record)) continue;
        ++summary.rows;
        const OutputLine output = MakeOutputLine(record, reader.RecordLine(), layout, computer);
        if (output.failed) ++summary.failedRows;
        out << output.text;
        if (!out) break;  // the caller reports the write error
    }
    return summary;
}

}  // namespace orvane::cli
