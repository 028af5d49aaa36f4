#include "cli/batch.h"

#include <array>
#include <string>
#include <string_view>

#include "cli/group_delay.h"
#include "cli/input_fields.h"
#include "formats/csv.h"
#include "model/tec_model.h"
#include "platform/exceptions.h"
#include "platform/number_text.h"

namespace orvane::cli {

using formats::AppendCsvField;
using formats::CsvReader;
using formats::CsvRecord;

namespace {

// The input columns in the order of ModelInputs' texts.
enum Column { kLat, kLon, kUt, kMonth, kDay, kF107, kInputColumns };
constexpr std::array<std::string_view, kInputColumns> kColumnNames{"lat",   "lon", "ut",
                                                                   "month", "day", "f107"};
constexpr std::array<std::string_view, 3> kAddedColumns{"tec", "delay_m", "error"};

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

struct HeaderLayout {
    std::array<std::size_t, kInputColumns> index{};
    std::size_t columns = 0;
};

HeaderLayout ReadHeader(const CsvRecord& header) {
    if (header.overlong) {
        throw Exception("line 1: the header is longer than " +
                        std::to_string(CsvReader::kMaxRecordBytes) + " bytes");
    }
    HeaderLayout layout;
    layout.columns = header.FieldCount();
    std::array<bool, kInputColumns> found{};
    for (std::size_t i = 0; i < header.FieldCount(); ++i) {
        const std::string_view name = TrimBlanks(header.fields[i]);
        for (int c = 0; c < kInputColumns; ++c) {
            if (name != kColumnNames[c]) continue;
            if (found[c])
                throw Exception("the header names the column '" + std::string(name) + "' twice");
            found[c] = true;
            layout.index[c] = i;
        }
        for (const std::string_view added : kAddedColumns) {
            if (name == added) {
                throw Exception("the input already has a column '" + std::string(name) +
                                "', which batch adds");
            }
        }
    }
    for (int c = 0; c < kInputColumns; ++c) {
        if (!found[c]) {
            throw Exception("the header has no column '" + std::string(kColumnNames[c]) +
                            "' (it needs lat,lon,ut,month,day,f107 in any order)");
        }
    }
    return layout;
}

// The values of tec and delay_m for one row; raises the row's error.
struct RowResult {
    std::string tec, delay;
};

RowResult ComputeRow(const CsvRecord& record, const HeaderLayout& layout,
                     const CoefficientSet& coefficients, std::optional<long double> frequencyHz) {
    if (record.FieldCount() < layout.columns) {
        throw Exception("the row has " + std::to_string(record.FieldCount()) +
                        " fields, the header " + std::to_string(layout.columns));
    }
    if (record.FieldCount() > layout.columns) {
        throw Exception("the row has " + std::to_string(record.FieldCount()) +
                        " fields, the header " + std::to_string(layout.columns) +
                        "; the fields beyond the header follow the error column");
    }
    auto field = [&](Column c) -> std::string_view { return record.fields[layout.index[c]]; };
    const ModelInputs inputs = ReadModelInputs(
        {field(kLat), field(kLon), field(kUt), field(kMonth), field(kDay), field(kF107)},
        {"lat", "lon", "ut", "month", "day", "f107"});
    const long double tec = EvaluateTec(coefficients, LocateInputs(inputs));
    RowResult result;
    result.tec = FormatResultText(tec, kDecimalSeparator);
    if (frequencyHz)
        result.delay = FormatResultText(GroupDelayMetres(tec, *frequencyHz), kDecimalSeparator);
    return result;
}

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
// the record's fields beyond the header, so that no field of the input is lost.
OutputLine MakeOutputLine(const CsvRecord& record, std::size_t line, const HeaderLayout& layout,
                          const CoefficientSet& coefficients,
                          std::optional<long double> frequencyHz) {
    OutputLine output;
    std::string& out = output.text;
    out = record.FirstFieldsText(layout.columns);
    try {
        if (record.overlong) throw Exception(OverlongRecordMessage(line));
        const RowResult result = ComputeRow(record, layout, coefficients, frequencyHz);
        out += ',';
        out += result.tec;
        if (frequencyHz) {
            out += ',';
            out += result.delay;
        }
        out += ',';
    } catch (const Exception& error) {
        output.failed = true;
        out += frequencyHz ? ",,," : ",,";
        AppendCsvField(out, error.Message());
        out += record.TextAfterFields(layout.columns);
    }
    out += '\n';
    return output;
}

}  // namespace

BatchSummary RunBatch(std::istream& in, std::ostream& out, const CoefficientSet& coefficients,
                      std::optional<long double> frequencyHz) {
    CsvReader reader(in);
    CsvRecord record;
    if (!reader.ReadRecord(record)) {
        throw Exception(
            "the input is empty; it needs a header line such as lat,lon,ut,month,day,f107");
    }
    const HeaderLayout layout = ReadHeader(record);

    out << record.text << (frequencyHz ? ",tec,delay_m,error\n" : ",tec,error\n");

    BatchSummary summary;
    while (reader.ReadRecord(record)) {
        if (IsBlankRecord(record)) continue;
        ++summary.rows;
        const OutputLine output =
            MakeOutputLine(record, reader.RecordLine(), layout, coefficients, frequencyHz);
        if (output.failed) ++summary.failedRows;
        out << output.text;
        if (!out) break;  // the caller reports the write error
    }
    return summary;
}

}  // namespace orvane::cli
