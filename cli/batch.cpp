#include "cli/batch.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/f107_options.h"
#include "cli/group_delay.h"
#include "cli/longitude_warning.h"
#include "cli/time_options.h"
#include "cli/value_texts.h"
#include "formats/csv.h"
#include "formats/csv_header.h"
#include "formats/input_fields.h"
#include "model/input_order.h"
#include "model/slant_tec.h"
#include "model/tec_model.h"
#include "model/tec_points.h"
#include "model/tec_uncertainty.h"
#include "platform/blanks.h"
#include "platform/exceptions.h"
#include "platform/float_store.h"
#include "platform/number_text.h"
#include "platform/ordered_jobs.h"
#include "platform/thread_pool.h"

namespace orvane::cli {

using formats::AppendCsvField;
using formats::CsvHeader;
using formats::CsvReader;
using formats::CsvRecord;
using formats::kDecimalSeparator;
using formats::ReadFloatField;
using formats::ReadIntegerField;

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
    kX,
    kY,
    kZ,
    kSatX,
    kSatY,
    kSatZ,
    kColumns
};
constexpr std::array<std::string_view, kColumns> kColumnNames{
    "lat",       "lon",    "ut", "month", "day", "f107",  "time",  "azimuth",
    "elevation", "height", "x",  "y",     "z",   "sat_x", "sat_y", "sat_z"};
constexpr const char* kNeededColumns =
    "it needs lat,lon,ut,month,day,f107 in any order; time may stand for ut,month,day";

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Where a row's receiver comes from, and which way its line of sight points.
enum class ReceiverSource { kLatLon, kEcef, kFixed };
enum class SightSource { kNone, kAzimuthElevation, kSatellite };

struct HeaderLayout {
    explicit HeaderLayout(CsvHeader read) : header(std::move(read)) {}

    CsvHeader header;
    std::vector<std::string> delayColumns;
    bool sigma = false;
    SightColumns with;
    ReceiverSource receiver = ReceiverSource::kLatLon;
    SightSource sight = SightSource::kNone;

    bool Has(Column c) const { return header.Has(c); }
    bool HasTime() const { return Has(kTime); }
    bool HasMonthDayUt() const { return Has(kUt) && Has(kMonth) && Has(kDay); }
    bool Slant() const { return sight != SightSource::kNone; }

    // The columns batch adds, in their order.
    std::vector<std::string> AddedColumns() const {
        std::vector<std::string> added;
        if (HasTime()) {
            added.push_back("f107_used");
            added.push_back("f107_kind");
        }
        added.push_back(Slant() ? "stec" : "tec");
        added.insert(added.end(), delayColumns.begin(), delayColumns.end());
        if (sigma) added.push_back(Slant() ? "stec_sigma" : "tec_sigma");
        for (std::string& name : with.Names()) added.push_back(std::move(name));
        added.push_back("error");
        return added;
    }
};

[[noreturn]] void RaiseHeader(const std::string& message) {
    throw Exception(message);
}

void RequireColumns(const HeaderLayout& layout, std::initializer_list<std::size_t> columns,
                    const char* more = "") {
    layout.header.Require(columns, " (" + std::string(kNeededColumns) + more + ")");
}

// Columns that come as a set (azimuth and elevation, x,y,z, sat_x,sat_y,sat_z): all or none.
bool HasSet(const HeaderLayout& layout, std::initializer_list<Column> set, const char* needs) {
    std::string given, missing;
    std::size_t givenCount = 0;
    for (const Column c : set) {
        std::string& list = layout.Has(c) ? given : missing;
        if (layout.Has(c)) ++givenCount;
        list += (list.empty() ? "'" : ", '") + std::string(kColumnNames[c]) + "'";
    }
    if (!given.empty() && !missing.empty()) {
        RaiseHeader("the header names the column" + std::string(givenCount > 1 ? "s " : " ") +
                    given + " but not " + missing + " (" + needs + ")");
    }
    return missing.empty();
}

// The receiver and the line of sight of the header's columns (or of the fixed station), and an
// error for every column of the calculator's inputs that this layout would not use, so that no
// input is passed through as if it had been taken.
void ChooseSources(HeaderLayout& layout, bool fixedStation, bool stationHeight) {
    const bool angles = HasSet(layout, {kAzimuth, kElevation}, "a line of sight needs both");
    const bool satellite = HasSet(layout, {kSatX, kSatY, kSatZ},
                                  "a satellite's ECEF position needs sat_x, sat_y and sat_z");
    const bool ecef = HasSet(layout, {kX, kY, kZ}, "a receiver's ECEF position needs x, y and z");
    if (angles && satellite) {
        RaiseHeader(
            "the header gives the line of sight twice, by azimuth,elevation and by "
            "sat_x,sat_y,sat_z: give one");
    }
    layout.sight = satellite ? SightSource::kSatellite
                   : angles  ? SightSource::kAzimuthElevation
                             : SightSource::kNone;
    const bool latLon = layout.Has(kLat) || layout.Has(kLon);
    if (fixedStation) {
        for (const Column c : {kLat, kLon, kHeight, kX, kY, kZ}) {
            if (layout.Has(c)) {
                RaiseHeader("the column '" + std::string(kColumnNames[c]) +
                            "' gives a receiver, and the command line gives a fixed station "
                            "for every row: give one");
            }
        }
        layout.receiver = ReceiverSource::kFixed;
    } else if (ecef) {
        if (latLon) {
            RaiseHeader(
                "the header gives the receiver twice, by lat,lon and by x,y,z (its ECEF "
                "position): give one");
        }
        if (layout.Has(kHeight))
            RaiseHeader("the column 'height' is not used: x,y,z give the receiver's height");
        if (!layout.Slant()) {
            RaiseHeader(
                "the columns x,y,z are a receiver's ECEF position, for a line of sight, and the "
                "header has no satellite (sat_x,sat_y,sat_z) nor azimuth,elevation; vertical "
                "TEC is at lat,lon");
        }
        layout.receiver = ReceiverSource::kEcef;
    } else {
        RequireColumns(layout, {kLat, kLon}, "; or x,y,z, or --lat --lon for a fixed station");
    }
    if (!layout.Slant()) {
        if (layout.Has(kHeight)) {
            RaiseHeader(
                "the column 'height' is a receiver's height for a line of sight, and the header "
                "has none (azimuth,elevation or sat_x,sat_y,sat_z)");
        }
        if (stationHeight)
            RaiseHeader(
                "--height is a receiver's height for a line of sight, and the header "
                "has none (azimuth,elevation or sat_x,sat_y,sat_z)");
        if (layout.with.Any())
            RaiseHeader(
                "--with gives values of a line of sight, and the header has none "
                "(azimuth,elevation or sat_x,sat_y,sat_z)");
    }
}

void CheckColumns(HeaderLayout& layout, bool fixedStation, bool stationHeight) {
    ChooseSources(layout, fixedStation, stationHeight);
    if (!layout.HasTime()) {
        RequireColumns(layout, {kUt, kMonth, kDay, kF107});
    }
}

// A name that is one of the input columns in other letters ("LAT", "Sat_X") would be passed
// through unused.
void RefuseOtherCase(std::string_view name) {
    for (const std::string_view column : kColumnNames) {
        if (name != column && SameIgnoringCase(name, column)) {
            RaiseHeader("the column '" + std::string(name) + "' is not read: input columns are " +
                        "named in lower case ('" + std::string(column) + "')");
        }
    }
}

HeaderLayout ReadHeader(const CsvRecord& header, const BatchSettings& settings) {
    if (header.overlong) {
        throw Exception("line 1: the header is longer than " +
                        std::to_string(CsvReader::kMaxRecordBytes) + " bytes");
    }
    HeaderLayout layout{CsvHeader(header, kColumnNames)};
    if (!settings.delays.empty()) layout.delayColumns = DelayColumnNames(settings.delays);
    layout.sigma = settings.sigma;
    layout.with = settings.with;
    for (const std::string& name : layout.header.Fields()) RefuseOtherCase(name);
    CheckColumns(layout, settings.station.has_value(),
                 settings.station && settings.station->heightGiven);
    for (const std::string& name : layout.header.Fields()) {
        for (const std::string& added : layout.AddedColumns()) {
            if (name == added) {
                throw Exception("the input already has a column '" + name + "', which batch adds");
            }
        }
    }
    return layout;
}

// The added values of one row (f107_used, tec or stec, delays, ...); raises the row's error.
using RowValues = std::vector<std::string>;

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

// A row read up to the model's vertical TEC: what its values are made of once the model is known.
struct PendingRow {
    ModelInputs inputs;
    RowF107 f107;
    SightValues sight;              // of a slant row, its TEC included
    bool outsideLongitude = false;  // a receiver longitude outside -180 to 180
    LocatedInputs located;          // of a vertical row: where the model is evaluated
};

class RowComputer {
public:
    RowComputer(const HeaderLayout& layout, const CoefficientSet& coefficients,
                const BatchSettings& settings)
        : layout_(layout), coefficients_(coefficients), settings_(settings) {}

    // Reads the row, and for a line of sight evaluates its slant TEC; a vertical row is located
    // for the model, which the caller evaluates for several rows together. Raises the row's error.
    PendingRow Prepare(const CsvRecord& record) {
        CheckFieldCount(record);
        record_ = &record;
        ReceiverPlace receiver;
        ModelTime time;
        PendingRow row;
        if (layout_.receiver == ReceiverSource::kLatLon) {
            ReadInputsInOrder([&] { receiver.longitudeDeg = ReadFloatField("lon", Field(kLon)); },
                              [&] { time = ReadTime(); },
                              [&] {
                                  receiver.latitudeDeg = ReadFloatField("lat", Field(kLat));
                                  if (Given(kHeight))
                                      receiver.heightM = ReadFloatField("height", Field(kHeight));
                              },
                              [&] { row.f107 = ReadF107(time); });
        } else {
            receiver = layout_.receiver == ReceiverSource::kFixed ? settings_.station->place
                                                                  : ReadEcefReceiver();
            time = ReadTime();
            row.f107 = ReadF107(time);
        }
        row.outsideLongitude = OutsideUsualLongitudes(receiver.longitudeDeg);
        ModelInputs& inputs = row.inputs;
        inputs.longitude = receiver.longitudeDeg;
        inputs.latitude = receiver.latitudeDeg;
        inputs.ut = time.ut;
        inputs.month = time.month;
        inputs.day = time.day;

        if (layout_.Slant()) {
            SightValues& sight = row.sight;
            sight.direction = Direction(receiver);
            RequireAboveHorizon(sight.direction.elevationDeg, settings_.horizon);
            sight.pierce =
                PierceShell({receiver.latitudeDeg, receiver.longitudeDeg, receiver.heightM,
                             sight.direction.azimuthDeg, sight.direction.elevationDeg},
                            settings_.shell);
            inputs.f107 = row.f107.At(StoreSingle(sight.pierce.latitudeDeg),
                                      StoreSingle(sight.pierce.longitudeDeg));
            sight.tec = EvaluateSlantTec(coefficients_, sight.pierce, inputs);
        } else {
            inputs.f107 = row.f107.At(inputs.latitude, inputs.longitude);
            row.located = LocateInputs(inputs);
        }
        return row;
    }

    // The row's values, with the model's vertical TEC at a vertical row's located inputs;
    // raises the row's error.
    RowValues Finish(const PendingRow& row, const PointTec& vertical) const {
        long double tec = 0;
        double sigma = 0;
        if (layout_.Slant()) {
            tec = row.sight.tec.slant;
            if (settings_.sigma)
                sigma = SlantTecSigma(row.sight.tec, row.sight.pierce, row.inputs.f107,
                                      row.f107.Effective());
        } else {
            tec = vertical.Value();
            if (settings_.sigma)
                sigma = TecSigma(tec, row.inputs.f107, row.inputs.latitude, row.f107.Effective());
        }
        RowValues values;
        if (layout_.HasTime()) {
            values.push_back(ShortestFloatText(row.inputs.f107));
            values.push_back(row.f107.token);
        }
        values.push_back(FormatResultText(tec, kDecimalSeparator, settings_.digits));
        for (const DelayFrequency& delay : settings_.delays) {
            values.push_back(FormatResultText(GroupDelayMetres(tec, delay.hertz), kDecimalSeparator,
                                              settings_.digits));
        }
        if (settings_.sigma)
            values.push_back(FormatResultText(sigma, kDecimalSeparator, settings_.digits));
        settings_.with.AppendValues(values, row.sight, settings_.digits);
        return values;
    }

private:
    void CheckFieldCount(const CsvRecord& record) const {
        if (record.FieldCount() < layout_.header.FieldCount()) {
            throw Exception("the row has " + std::to_string(record.FieldCount()) +
                            " fields, the header " + std::to_string(layout_.header.FieldCount()));
        }
        if (record.FieldCount() > layout_.header.FieldCount()) {
            throw Exception("the row has " + std::to_string(record.FieldCount()) +
                            " fields, the header " + std::to_string(layout_.header.FieldCount()) +
                            "; the fields beyond the header follow the error column");
        }
    }

    std::string_view Field(Column c) const { return record_->fields[layout_.header.Position(c)]; }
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

    // The ECEF position of the columns `first` and the two after it, in metres.
    std::array<double, 3> EcefColumns(Column first, std::string_view what) const {
        std::array<double, 3> given;
        for (int i = 0; i < 3; ++i) {
            const Column c = static_cast<Column>(first + i);
            given[i] = ReadCoordinateField(kColumnNames[c], Field(c));
        }
        return EcefPositionM(given, settings_.positionUnit, what);
    }

    ReceiverPlace ReadEcefReceiver() const {
        return ReceiverOfEcef(EcefColumns(kX, "The receiver"));
    }

    SatelliteDirection Direction(const ReceiverPlace& receiver) const {
        if (layout_.sight == SightSource::kAzimuthElevation) {
            return {ReadFloatField("azimuth", Field(kAzimuth)),
                    ReadFloatField("elevation", Field(kElevation))};
        }
        return DirectionToSatellite(receiver.latitudeDeg, receiver.longitudeDeg, receiver.heightM,
                                    EcefColumns(kSatX, "The satellite"));
    }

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

// The rows read and evaluated at a time: their vertical TEC is evaluated together, so that the
// model's sums of several rows overlap (TecPointEvaluator).
constexpr std::size_t kBlockRows = 16 * TecPointEvaluator::kGroup;

// Rows of the input a block at a time: read and placed one by one, the model evaluated at the
// block's vertical rows together, then the rows' lines appended in the input's order, each as
// it would be on its own.
class RowBlocks {
public:
    RowBlocks(const HeaderLayout& layout, const CoefficientSet& coefficients,
              const BatchSettings& settings)
        : layout_(layout),
          settings_(settings),
          computer_(layout, coefficients, settings),
          model_(coefficients) {}

    struct End {
        bool more = true;         // the input may hold more rows
        std::exception_ptr stop;  // stops the run once the lines appended are written
    };

    // Reads up to kBlockRows records and appends their output lines to `out`. An error of the
    // input or an F10.7 table that cannot be read is no fault of a row: it ends the block before
    // the row it comes with, and is returned to stop the run after the lines before it.
    End AppendLines(CsvReader& reader, std::string& out, BatchSummary& summary) {
        End end;
        located_.clear();
        std::size_t count = 0;
        try {
            while (count < kBlockRows) {
                if (rows_.size() == count) rows_.emplace_back();
                Row& row = rows_[count];
                if (!reader.ReadRecord(row.record)) {
                    end.more = false;
                    break;
                }
                if (IsBlankRecord(row.record)) continue;
                PrepareRow(row, reader.RecordLine());
                ++count;
            }
        } catch (...) {
            end.more = false;
            end.stop = std::current_exception();
        }
        tec_.resize(located_.size());
        model_.Evaluate(located_, tec_);
        for (std::size_t i = 0; i < count; ++i) AppendLine(out, rows_[i], summary);
        return end;
    }

private:
    static constexpr std::size_t kNoPoint = std::numeric_limits<std::size_t>::max();

    struct Row {
        CsvRecord record;
        std::size_t line = 0;
        PendingRow pending;
        std::size_t point = kNoPoint;  // its place among the block's points of the model
        std::string message;           // the row's error
        bool skipped = false;          // below the horizon, left out on request
    };

    // Runs one step of a row: a fault of the row becomes its message; a satellite below the
    // horizon too, naming the line, unless such rows are skipped.
    template <typename Step>
    void RunRowStep(Row& row, const Step& step) {
        try {
            step();
        } catch (const F107TableUnavailable&) {
            throw;
        } catch (const BelowHorizon& error) {
            if (settings_.horizon.skip) {
                row.skipped = true;
                return;
            }
            row.message = "line " + std::to_string(row.line) + ": " + error.Message() +
                          " (--skip-below-horizon leaves such rows out)";
        } catch (const Exception& error) {
            row.message = error.Message();
        }
    }

    void PrepareRow(Row& row, std::size_t line) {
        row.line = line;
        row.point = kNoPoint;
        row.message.clear();
        row.skipped = false;
        RunRowStep(row, [&] {
            if (row.record.overlong) throw Exception(OverlongRecordMessage(line));
            row.pending = computer_.Prepare(row.record);
            if (!layout_.Slant()) {
                row.point = located_.size();
                located_.push_back(row.pending.located);
            }
        });
    }

    // Appends the output line of one row: the header's columns of the record, the added
    // columns, and the record's fields beyond the header, so that no field of the input is lost;
    // a skipped row appends nothing and is counted.
    void AppendLine(std::string& out, Row& row, BatchSummary& summary) {
        RowValues values;
        if (row.message.empty() && !row.skipped) {
            RunRowStep(row, [&] {
                values = computer_.Finish(row.pending,
                                          row.point == kNoPoint ? PointTec{} : tec_[row.point]);
            });
        }
        if (row.skipped) {
            ++summary.skippedRows;
            return;
        }
        const std::size_t fields = layout_.header.FieldCount();
        out += row.record.FirstFieldsText(fields);
        ++summary.rows;
        if (row.message.empty()) {
            if (row.pending.outsideLongitude) ++summary.outsideLongitudeRows;
            for (const std::string& value : values) {
                out += ',';
                out += value;
            }
            out += ',';
        } else {
            ++summary.failedRows;
            out += std::string(layout_.AddedColumns().size(), ',');
            AppendCsvField(out, row.message);
            out += row.record.TextAfterFields(fields);
        }
        out += '\n';
    }

    const HeaderLayout& layout_;
    const BatchSettings& settings_;
    RowComputer computer_;
    const TecPointEvaluator model_;
    std::vector<Row> rows_;
    std::vector<LocatedInputs> located_;
    std::vector<PointTec> tec_;
};

std::string HeaderLine(const CsvRecord& header, const HeaderLayout& layout) {
    std::string line = header.text;
    for (const std::string& added : layout.AddedColumns()) {
        line += ',';
        line += added;
    }
    return line + '\n';
}

// Block by block of rows on the calling thread.
BatchSummary RunBatchInOneThread(CsvReader& reader, std::ostream& out, const HeaderLayout& layout,
                                 const CoefficientSet& coefficients,
                                 const BatchSettings& settings) {
    RowBlocks blocks(layout, coefficients, settings);
    BatchSummary summary;
    std::string lines;
    for (;;) {
        lines.clear();
        const RowBlocks::End end = blocks.AppendLines(reader, lines, summary);
        out << lines;
        if (!out) break;  // the caller reports the write error
        if (end.stop) std::rethrow_exception(end.stop);
        if (!end.more) break;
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
    RowBlocks blocks(layout, coefficients, settings);
    for (;;) {
        const RowBlocks::End end = blocks.AppendLines(reader, piece.output, piece.summary);
        piece.stopError = end.stop;
        if (!end.more) break;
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
    const std::size_t pieceBytes = std::max<std::size_t>(settings.pieceBytes, 1);
    bool inputFailed = false;
    BatchSummary summary;
    auto take = [&](BatchPiece& piece) {
        if (inputFailed) return false;
        try {
            return splitter.ReadPiece(piece.input, pieceRecords, pieceBytes);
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
        summary.skippedRows += piece.summary.skippedRows;
        summary.outsideLongitudeRows += piece.summary.outsideLongitudeRows;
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
    const HeaderLayout layout = ReadHeader(header, settings);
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
