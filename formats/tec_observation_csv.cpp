#include "formats/tec_observation_csv.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "formats/csv.h"
#include "formats/csv_header.h"
#include "platform/exceptions.h"
#include "platform/float_store.h"
#include "platform/number_text.h"

namespace orvane::formats {

namespace {

enum Column { kTime, kLat, kLon, kHeight, kAzimuth, kElevation, kVtec, kStec, kColumns };
constexpr std::array<std::string_view, kColumns> kColumnNames{
    "time", "lat", "lon", "height", "azimuth", "elevation", "vtec", "stec"};

class ObservationRows {
public:
    ObservationRows(const CsvRecord& header, std::string prefix)
        : prefix_(std::move(prefix)), header_(ReadHeader(header)) {
        if (header_.Has(kVtec) == header_.Has(kStec))
            Fail(
                "the header needs a column vtec (vertical TEC: time,lat,lon,vtec) or stec (slant "
                "TEC: time,lat,lon,height,azimuth,elevation,stec), and not both");
        kind_ = header_.Has(kStec) ? ObservedTecKind::kSlant : ObservedTecKind::kVertical;
        try {
            if (kind_ == ObservedTecKind::kSlant)
                header_.Require({kTime, kLat, kLon, kAzimuth, kElevation});
            else
                header_.Require({kTime, kLat, kLon});
        } catch (const Exception& error) {
            Fail(error.Message());
        }
        for (std::size_t c = 0; c < kColumns; ++c)
            if (header_.Has(c)) columns_ = std::max(columns_, header_.Position(c) + 1);
    }

    ObservedTecKind Kind() const { return kind_; }

    ObservedTecRow Read(const CsvRecord& record, std::size_t line) {
        record_ = &record;
        line_ = line;
        if (record.overlong) Fail("the line is too long");
        if (record.FieldCount() < columns_)
            Fail("the row has " + std::to_string(record.FieldCount()) + " fields, the header " +
                 std::to_string(columns_) + " or more");
        ObservedTecRow row;
        row.line = line;
        const std::string_view timeText = Field(kTime);
        const std::optional<UtcTime> time = ParseIsoTime(timeText);
        if (!time)
            Fail("time: '" + std::string(timeText) + "' is not an ISO 8601 time (" + kIsoTimeForm +
                 ")");
        row.time = *time;
        row.latitude = Float(kLat);
        row.longitude = Float(kLon);
        if (kind_ == ObservedTecKind::kSlant) {
            if (header_.Has(kHeight) && !Field(kHeight).empty()) row.height = Float(kHeight);
            row.azimuth = Float(kAzimuth);
            row.elevation = Float(kElevation);
            row.tec = static_cast<double>(Number(kStec));
        } else {
            row.tec = static_cast<double>(Number(kVtec));
        }
        if (!std::isfinite(row.tec))
            Fail(std::string(kColumnNames[kind_ == ObservedTecKind::kSlant ? kStec : kVtec]) +
                 ": the value is beyond the range of a double");
        return row;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw Exception(prefix_ + "line " + std::to_string(line_) + ": " + what);
    }

    // The header line's columns; its faults are on line 1.
    CsvHeader ReadHeader(const CsvRecord& header) {
        line_ = 1;
        if (header.overlong) Fail("the header is too long");
        try {
            return CsvHeader(header, kColumnNames);
        } catch (const Exception& error) {
            Fail(error.Message());
        }
    }

    std::string_view Field(Column c) const { return record_->fields[header_.Position(c)]; }

    long double Number(Column c) const {
        try {
            return ParseFloatText(Field(c), '.');
        } catch (const Exception& error) {
            Fail(std::string(kColumnNames[c]) + ": " + error.Message());
        }
    }

    float Float(Column c) const {
        const long double value = Number(c);
        try {
            return StoreSingle(value);
        } catch (const Exception& error) {
            Fail(std::string(kColumnNames[c]) + ": " + error.Message());
        }
    }

    std::string prefix_;
    std::size_t line_ = 0;
    CsvHeader header_;
    std::size_t columns_ = 0;
    ObservedTecKind kind_ = ObservedTecKind::kVertical;
    const CsvRecord* record_ = nullptr;
};

// The next record; a quote left open names the file too.
bool ReadNext(CsvReader& reader, CsvRecord& record, const std::string& prefix) {
    try {
        return reader.ReadRecord(record);
    } catch (const Exception& error) {
        throw Exception(prefix + error.Message());
    }
}

}  // namespace

ObservedTecCsv ReadObservedTecCsv(std::istream& in, const std::string& name) {
    const std::string prefix = "observation file '" + name + "' ";
    CsvReader reader(in);
    CsvRecord record;
    if (!reader.ReadRecord(record))
        throw Exception(prefix + "is empty; it needs a header such as time,lat,lon,vtec");
    ObservationRows rows(record, prefix);
    ObservedTecCsv csv;
    csv.kind = rows.Kind();
    while (ReadNext(reader, record, prefix)) {
        if (record.text.empty() && !record.overlong) continue;
        csv.rows.push_back(rows.Read(record, reader.RecordLine()));
    }
    return csv;
}

}  // namespace orvane::formats
