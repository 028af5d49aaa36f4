#include "fit/reference_grid.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>

#include "formats/csv.h"
#include "formats/csv_header.h"
#include "formats/gzip_input.h"
#include "model/tec_model.h"
#include "platform/blanks.h"
#include "platform/exceptions.h"
#include "platform/number_text.h"

namespace orvane::fit {

namespace {

enum Column { kLat, kLon, kUt, kMonth, kDay, kFlux, kTec, kColumnCount };

struct Row {
    float lat, lon, ut, flux;
    MonthDay date;
    double tec;
    long line;
};

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// The reference file's records, read through the formats library (plain or gzip-compressed),
// with the line number of the record for messages.
class ReferenceFile {
public:
    ReferenceFile(const std::string& name, const std::string& tecColumn)
        : name_(name),
          tecColumn_(tecColumn),
          columnNames_{"lat", "lon", "ut", "month", "day", "f107", tecColumn_},
          file_(name, "reference file"),
          reader_(file_.Stream(), "Reference file " + Quoted(name)) {}

    // The next record's fields, blanks around them trimmed; false at the end of the file.
    bool ReadRecord(std::vector<std::string_view>& fields) {
        if (!reader_.ReadRecord(record_)) return false;
        fields.clear();
        for (const std::string& field : record_.fields) fields.push_back(TrimBlanks(field));
        return true;
    }

    // The columns of the header, the record just read; a column named twice is refused.
    formats::CsvHeader ReadHeader() const {
        try {
            return formats::CsvHeader(record_, columnNames_);
        } catch (const Exception& error) {
            Fail(error.Message());
        }
    }

    // A record of one empty field: a blank line.
    bool IsBlank() const {
        return record_.FieldCount() == 1 && TrimBlanks(record_.fields[0]).empty();
    }

    long LineNumber() const { return static_cast<long>(reader_.RecordLine()); }

    std::string ColumnName(int column) const { return std::string(columnNames_[column]); }

    [[noreturn]] void Fail(const std::string& what) const {
        throw Exception("Reference file " + Quoted(name_) + ", line " +
                        std::to_string(LineNumber()) + ": " + what);
    }

private:
    std::string name_;
    std::string tecColumn_;
    std::array<std::string_view, kColumnCount> columnNames_;
    formats::GzipInputFile file_;
    formats::CsvReader reader_;
    formats::CsvRecord record_;
};

std::array<std::size_t, kColumnCount> ColumnPositions(const ReferenceFile& file,
                                                      const formats::CsvHeader& header) {
    std::array<std::size_t, kColumnCount> positions{};
    if (const auto missing = header.FirstMissing({kLat, kLon, kUt, kMonth, kDay, kFlux, kTec})) {
        file.Fail("missing column " + Quoted(file.ColumnName(static_cast<int>(*missing))) +
                  " (the header needs lat,lon,ut,month,day,f107," + file.ColumnName(kTec) + ")");
    }
    for (int column = 0; column < kColumnCount; ++column)
        positions[column] = header.Position(static_cast<std::size_t>(column));
    return positions;
}

template <typename Number>
Number ParseField(const ReferenceFile& file, std::string_view text, Column column) {
    Number value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        file.Fail(file.ColumnName(column) + " value " + Quoted(std::string(text)) +
                  " is not a number");
    }
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(value)) {
            file.Fail(file.ColumnName(column) + " value " + Quoted(std::string(text)) +
                      " is not a finite number");
        }
    }
    return value;
}

Row ParseRow(const ReferenceFile& file, const std::vector<std::string_view>& fields,
             const std::array<std::size_t, kColumnCount>& positions, std::size_t fieldCount) {
    if (fields.size() != fieldCount) {
        file.Fail("expected " + std::to_string(fieldCount) + " values, found " +
                  std::to_string(fields.size()));
    }
    Row row{};
    row.lat = ParseField<float>(file, fields[positions[kLat]], kLat);
    row.lon = ParseField<float>(file, fields[positions[kLon]], kLon);
    row.ut = ParseField<float>(file, fields[positions[kUt]], kUt);
    row.date.month = ParseField<int>(file, fields[positions[kMonth]], kMonth);
    row.date.day = ParseField<int>(file, fields[positions[kDay]], kDay);
    row.flux = ParseField<float>(file, fields[positions[kFlux]], kFlux);
    // Beyond the poles the model holds the value at +-70, and a latitude such as 1e30 would
    // make a grid axis of its own: refused here, with its line.
    if (!(row.lat >= -90 && row.lat <= 90)) {
        file.Fail("lat value " + Quoted(std::string(fields[positions[kLat]])) +
                  " is outside -90 to 90 degrees");
    }
    row.tec = ParseField<double>(file, fields[positions[kTec]], kTec);
    if (row.tec < 0) file.Fail("negative TEC " + std::string(fields[positions[kTec]]));
    row.line = file.LineNumber();
    try {
        LocateInputs(ModelInputs{row.lat, row.lon, row.ut, row.flux, row.date.month, row.date.day});
    } catch (const Exception& error) {
        file.Fail(error.Message());
    }
    return row;
}

template <typename Value, typename Key>
std::vector<Value> SortedUnique(const std::vector<Row>& rows, Key key) {
    std::vector<Value> values;
    values.reserve(rows.size());
    for (const Row& row : rows) values.push_back(key(row));
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

template <typename Value>
std::size_t PositionOf(const std::vector<Value>& axis, const Value& value) {
    return static_cast<std::size_t>(std::lower_bound(axis.begin(), axis.end(), value) -
                                    axis.begin());
}

std::string PointText(float lat, float lon, float ut, MonthDay date, float flux) {
    return "lat " + ShortestFloatText(lat) + ", lon " + ShortestFloatText(lon) + ", ut " +
           ShortestFloatText(ut) + ", month " + std::to_string(date.month) + ", day " +
           std::to_string(date.day) + ", f107 " + ShortestFloatText(flux);
}

ReferenceGrid ArrangeAsTensor(const std::string& fileName, const std::vector<Row>& rows) {
    ReferenceGrid grid;
    grid.latitudes = SortedUnique<float>(rows, [](const Row& r) { return r.lat; });
    grid.longitudes = SortedUnique<float>(rows, [](const Row& r) { return r.lon; });
    grid.uts = SortedUnique<float>(rows, [](const Row& r) { return r.ut; });
    grid.dates = SortedUnique<MonthDay>(rows, [](const Row& r) { return r.date; });
    grid.fluxes = SortedUnique<float>(rows, [](const Row& r) { return r.flux; });
    const std::size_t size =
        grid.latitudes.size() * grid.longitudes.size() * grid.TimeCount() * grid.fluxes.size();
    grid.tec.assign(size, 0.0);
    std::vector<long> lineOf(size, 0);
    for (const Row& row : rows) {
        const std::size_t time =
            grid.TimeIndex(PositionOf(grid.dates, row.date), PositionOf(grid.uts, row.ut));
        const std::size_t index =
            grid.Index(PositionOf(grid.latitudes, row.lat), PositionOf(grid.longitudes, row.lon),
                       time, PositionOf(grid.fluxes, row.flux));
        if (lineOf[index] != 0) {
            throw Exception("Reference file " + Quoted(fileName) + ", line " +
                            std::to_string(row.line) + ": repeats the grid point of line " +
                            std::to_string(lineOf[index]) + " (" +
                            PointText(row.lat, row.lon, row.ut, row.date, row.flux) + ")");
        }
        lineOf[index] = row.line;
        grid.tec[index] = row.tec;
    }
    if (rows.size() != size) {
        for (std::size_t a = 0; a < grid.latitudes.size(); ++a)
            for (std::size_t o = 0; o < grid.longitudes.size(); ++o)
                for (std::size_t d = 0; d < grid.dates.size(); ++d)
                    for (std::size_t h = 0; h < grid.uts.size(); ++h)
                        for (std::size_t f = 0; f < grid.fluxes.size(); ++f)
                            if (lineOf[grid.Index(a, o, grid.TimeIndex(d, h), f)] == 0) {
                                throw Exception(
                                    "Reference file " + Quoted(fileName) +
                                    " is not a full grid of its latitude, longitude, UT, date and "
                                    "F10.7 values: it has no row for " +
                                    PointText(grid.latitudes[a], grid.longitudes[o], grid.uts[h],
                                              grid.dates[d], grid.fluxes[f]));
                            }
    }
    return grid;
}

}  // namespace

ReferenceGrid ReadReferenceGrid(const std::string& fileName, const std::string& tecColumn) {
    ReferenceFile file(fileName, tecColumn);
    std::vector<std::string_view> fields;
    if (!file.ReadRecord(fields))
        throw Exception("Reference file " + Quoted(fileName) + " is empty");
    const formats::CsvHeader header = file.ReadHeader();
    const auto positions = ColumnPositions(file, header);
    std::vector<Row> rows;
    while (file.ReadRecord(fields)) {
        if (file.IsBlank()) continue;
        rows.push_back(ParseRow(file, fields, positions, header.FieldCount()));
    }
    if (rows.empty()) {
        throw Exception("Reference file " + Quoted(fileName) +
                        " has no data rows after its header (line 1)");
    }
    return ArrangeAsTensor(fileName, rows);
}

}  // namespace orvane::fit
