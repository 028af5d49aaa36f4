#include "cli/batch.h"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <sstream>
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
#include "model/tec_uncertainty.h"
#include "platform/exceptions.h"
#include "platform/float_store.h"
#include "platform/number_text.h"
#include "platform/ordered_jobs.h"
#include "platform/thread_pool.h"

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
    bool sigma = false;

    bool Has(Column c) const { return index[c].has_value(); }
    bool HasTime() const { return Has(kTime); }
    bool HasMonthDayUt() const { return Has(kUt) && Has(kMonth) && Has(kDay); }
    bool Slant() const { return Has(kAzimuth); }

    // The columns batch adds, in their order.
    std::vector<std::string_view> AddedColumns() const {
        std::vector<std::string_view> added;
        if (HasTime()) {
            added.push_back("f107_used");
            added.push_back("f107_kind");
        }
        added.push_back(Slant() ? "stec" : "tec");
        if (delay) added.push_back("delay_m");
        if (sigma) added.push_back(Slant() ? "stec_sigma" : "tec_sigma");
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

HeaderLayout ReadHeader(const CsvRecord& header, bool delay, bool sigma) {
    if (header.overlong) {
        throw Exception("line 1: the header is longer than " +
                        std::to_string(CsvReader::kMaxRecordBytes) + " bytes");
    }
    HeaderLayout layout;
    layout.columns = header.FieldCount();
    layout.delay = delay;
    layout.sigma = sigma;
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
        const RowF107 f107 = ReadF107(time);

        long double tec = 0;
        double sigma = 0;
        if (layout_.Slant()) {
            const PiercePoint pierce = Pierce(inputs);
            inputs.f107 =
                f107.At(StoreSingle(pierce.latitudeDeg), StoreSingle(pierce.longitudeDeg));
            const SlantTecValues slant = EvaluateSlantTec(coefficients_, pierce, inputs);
            tec = slant.slant;
            if (settings_.sigma)
                sigma = SlantTecSigma(slant, pierce, inputs.f107, f107.Effective());
        } else {
            inputs.f107 = f107.At(inputs.latitude, inputs.longitude);
            tec = EvaluateTec(coefficients_, LocateInputs(inputs));
            if (settings_.sigma)
                sigma = TecSigma(tec, inputs.f107, inputs.latitude, f107.Effective());
        }
        RowValues values;
        if (layout_.HasTime()) {
            values.push_back(FloatText(inputs.f107));
            values.push_back(f107.token);
        }
        values.push_back(FormatResultText(tec, kDecimalSeparator, settings_.digits));
        if (settings_.frequencyHz) {
            values.push_back(FormatResultText(GroupDelayMetres(tec, *settings_.frequencyHz),
                                              kDecimalSeparator, settings_.digits));
        }
        if (settings_.sigma)
            values.push_back(FormatResultText(sigma, kDecimalSeparator, settings_.digits));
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

    // The row's f107 and, for a value of the table or an effective value, what it is.
    struct RowF107 {
        std::optional<F107Choice> choice;  // none: the row's own
        float value = 0;
        std::string token;  // empty for the row's own f107

        // The value where the model is evaluated (the latitude form's depends on the place).
        float At(float latitude, float longitude) const {
            return choice ? choice->At(latitude, longitude) : value;
        }
        // Whether it is fitted to observations (the smaller floor of the uncertainty).
        bool Effective() const { return choice && choice->effective.has_value(); }
    };

    // The row's f107; with a time column, an empty or missing f107 is the effective value of
    // the time, or the table's value of the date.
    RowF107 ReadF107(const ModelTime& time) const {
        if (!layout_.HasTime() || Given(kF107))
            return {std::nullopt, ReadFloatField("f107", Field(kF107)), {}};
        if (settings_.f107 == nullptr)
            throw Exception("f107: none given, and there is no F10.7 table to look it up");
        F107Choice choice = settings_.f107->ForRow(time, "f107");
        const float value = choice.value;
        std::string token = choice.token;
        return {std::move(choice), value, std::move(token)};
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

// Appends the output line of one record to `out`: the header's columns of the record, the added
// columns, and the record's fields beyond the header, so that no field of the input is lost.
// True when the row failed. An F10.7 table that cannot be read is no fault of the row: it stops
// the run, and nothing of the line is appended.
bool AppendOutputLine(std::string& out, const CsvRecord& record, std::size_t line,
                      const HeaderLayout& layout, RowComputer& computer) {
    const std::size_t start = out.size();
    out += record.FirstFieldsText(layout.columns);
    const std::size_t values = layout.AddedColumns().size() - 1;
    bool failed = false;
    try {
        if (record.overlong) throw Exception(OverlongRecordMessage(line));
        for (const std::string& value : computer.Compute(record)) {
            out += ',';
            out += value;
        }
        out += ',';
    } catch (const F107TableUnavailable&) {
        out.resize(start);
        throw;
    } catch (const Exception& error) {
        failed = true;
        out += std::string(values + 1, ',');
        AppendCsvField(out, error.Message());
        out += record.TextAfterFields(layout.columns);
    }
    out += '\n';
    return failed;
}

std::string HeaderLine(const CsvRecord& header, const HeaderLayout& layout) {
    std::string line = header.text;
    for (const std::string_view added : layout.AddedColumns()) {
        line += ',';
        line += added;
    }
    return line + '\n';
}

// Record by record on the calling thread.
BatchSummary RunBatchInOneThread(CsvReader& reader, std::ostream& out, const HeaderLayout& layout,
                                 const CoefficientSet& coefficients,
                                 const BatchSettings& settings) {
    RowComputer computer(layout, coefficients, settings);
    BatchSummary summary;
    CsvRecord record;
    std::string line;
    while (reader.ReadRecord(record)) {
        if (IsBlankRecord(record)) continue;
        ++summary.rows;
        line.clear();
        if (AppendOutputLine(line, record, reader.RecordLine(), layout, computer))
            ++summary.failedRows;
        out << line;
        if (!out) break;  // the caller reports the write error
    }
    return summary;
}

// Whole records of the input, read and computed on one thread of the pool.
struct BatchPiece {
    formats::CsvPiece input;
    std::exception_ptr inputError;  // the input failed after the piece's records
    std::string output;
    BatchSummary summary;
    std::exception_ptr stopError;  // stops the run once the piece's output is written
};

// The rows of one piece, as RunBatchInOneThread computes them; an error that would stop that
// run stops after the rows before it.
void ComputePiece(BatchPiece& piece, const HeaderLayout& layout, const CoefficientSet& coefficients,
                  const BatchSettings& settings) {
    std::istringstream in(std::move(piece.input.text));
    CsvReader reader(in, piece.input.firstLine);
    RowComputer computer(layout, coefficients, settings);
    CsvRecord record;
    try {
        while (reader.ReadRecord(record)) {
            if (IsBlankRecord(record)) continue;
            ++piece.summary.rows;
            if (AppendOutputLine(piece.output, record, reader.RecordLine(), layout, computer))
                ++piece.summary.failedRows;
        }
    } catch (...) {
        piece.stopError = std::current_exception();
    }
    if (!piece.stopError) piece.stopError = piece.inputError;
}

// Pieces of the input, cut one at a time by whichever thread is free, computed on the pool's
// threads side by side and written in the input's order; four pieces per thread are held at once,
// so that a slow piece rarely holds up the threads behind it.
BatchSummary RunBatchInPieces(CsvReader& headerReader, std::istream& in, std::ostream& out,
                              const HeaderLayout& layout, const CoefficientSet& coefficients,
                              const BatchSettings& settings) {
    formats::CsvSplitter splitter(in, headerReader.NextLine());
    const std::size_t pieceRecords = std::max<std::size_t>(settings.pieceRecords, 1);
    bool inputFailed = false;
    BatchSummary summary;
    auto take = [&](BatchPiece& piece) {
        if (inputFailed) return false;
        try {
            return splitter.ReadPiece(piece.input, pieceRecords, kBatchPieceBytes);
        } catch (...) {
            inputFailed = true;
            piece.inputError = std::current_exception();
            return true;
        }
    };
    auto compute = [&](BatchPiece& piece) { ComputePiece(piece, layout, coefficients, settings); };
    auto write = [&](BatchPiece& piece) {
        out.write(piece.output.data(), static_cast<std::streamsize>(piece.output.size()));
        summary.rows += piece.summary.rows;
        summary.failedRows += piece.summary.failedRows;
        if (piece.stopError) std::rethrow_exception(piece.stopError);
        return static_cast<bool>(out);  // the caller reports the write error
    };
    const unsigned workers = WorkerCount(settings.threads, std::numeric_limits<std::size_t>::max());
    RunInOrder<BatchPiece>(workers, std::size_t{4} * workers, take, compute, write);
    return summary;
}

}  // namespace

BatchSummary RunBatch(std::istream& in, std::ostream& out, const CoefficientSet& coefficients,
                      const BatchSettings& settings) {
    CsvReader reader(in);
    CsvRecord header;
    if (!reader.ReadRecord(header)) {
        throw Exception(
            "the input is empty; it needs a header line such as lat,lon,ut,month,day,f107");
    }
    const HeaderLayout layout =
        ReadHeader(header, settings.frequencyHz.has_value(), settings.sigma);
    if (settings.f107 != nullptr && settings.f107->Effective() && !layout.HasTime()) {
        throw Exception(
            "--effective-f107 gives F10.7 for the rows with a time and no f107, and the header "
            "has no column 'time'");
    }
    out << HeaderLine(header, layout);
    if (settings.threads == 1)
        return RunBatchInOneThread(reader, out, layout, coefficients, settings);
    return RunBatchInPieces(reader, in, out, layout, coefficients, settings);
}

}  // namespace orvane::cli
