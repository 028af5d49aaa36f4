#include "formats/effective_f107_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "formats/csv.h"
#include "formats/csv_header.h"
#include "formats/gzip_input.h"
#include "formats/iso_time.h"
#include "model/effective_f107.h"
#include "platform/blanks.h"
#include "platform/exceptions.h"
#include "platform/float_store.h"
#include "platform/number_format.h"
#include "platform/number_text.h"

namespace orvane::formats {

namespace {

constexpr const char* kHeader =
    "form,valid_from,valid_to,f0,f1,f2,basis,basis_low,basis_high,points,places,rms_before,"
    "bias_before,rms_after,bias_after";

// Seventeen digits: the value reads back as the same double.
std::string ExactNumber(double value) {
    return GeneralText(value, 17);
}

std::string RangeReason() {
    return "outside " + GeneralText(kLowestEffectiveF107) + " to " +
           GeneralText(kHighestEffectiveF107) + ", the range over which the model is kept positive";
}

long double BoundMoment(const CalendarTime& bound) {
    return ModelMomentSeconds(bound.date, StoreSingle(UtHours(UtcTime{bound, 0})));
}

std::string RowName(std::size_t row) {
    return "row " + std::to_string(row + 1);
}

void CheckFinite(double value, const std::string& what) {
    if (!std::isfinite(value)) throw Exception(what + " is not a finite number");
}

void CheckRowValues(const EffectiveF107Values& values, std::size_t i) {
    const EffectiveF107Row& row = values.rows[i];
    const std::string where = values.Named() + " " + RowName(i);
    for (int k = 0; k < 3; ++k) CheckFinite(row.f[k], where + ": f" + std::to_string(k));
    if (values.form != EffectiveF107Form::kLatitude) {
        if (row.f[1] != 0.0 || row.f[2] != 0.0)
            throw Exception(where + ": f1 and f2 belong to the latitude form only");
        if (!(row.f[0] >= kLowestEffectiveF107 && row.f[0] <= kHighestEffectiveF107))
            throw Exception(where + ": F10.7 " + GeneralText(row.f[0]) + " is " + RangeReason());
        return;
    }
    const F107Span span = LatitudeF107Span(row.f, values.basisLow, values.basisHigh);
    if (!(span.f107Low >= kLowestEffectiveF107 && span.f107High <= kHighestEffectiveF107)) {
        throw Exception(where + ": the latitude form's F10.7 runs from " +
                        GeneralText(span.f107Low) + " to " + GeneralText(span.f107High) + " over " +
                        std::string(LatitudeBasisName(values.basis)) + " " +
                        GeneralText(values.basisLow) + " to " + GeneralText(values.basisHigh) +
                        ", which is " + RangeReason());
    }
}

void CheckBasisRange(const EffectiveF107Values& values) {
    if (values.form != EffectiveF107Form::kLatitude) return;
    const LatitudeBasisRange globe = GlobeRange(values.basis);
    CheckFinite(values.basisLow, values.Named() + ": basis_low");
    CheckFinite(values.basisHigh, values.Named() + ": basis_high");
    if (!(values.basisLow >= globe.low && values.basisHigh <= globe.high &&
          values.basisLow <= values.basisHigh)) {
        throw Exception(values.Named() + ": the basis range " + GeneralText(values.basisLow) +
                        " to " + GeneralText(values.basisHigh) + " is not a range within " +
                        GeneralText(globe.low) + " to " + GeneralText(globe.high) + " of " +
                        std::string(LatitudeBasisName(values.basis)));
    }
}

// The columns of the file by name.
enum Column {
    kForm,
    kValidFrom,
    kValidTo,
    kF0,
    kF1,
    kF2,
    kBasis,
    kBasisLow,
    kBasisHigh,
    kPoints,
    kPlaces,
    kRmsBefore,
    kBiasBefore,
    kRmsAfter,
    kBiasAfter,
    kColumns
};
constexpr std::array<std::string_view, kColumns> kColumnNames{
    "form",   "valid_from", "valid_to",    "f0",         "f1",
    "f2",     "basis",      "basis_low",   "basis_high", "points",
    "places", "rms_before", "bias_before", "rms_after",  "bias_after"};

// An F10.7 as the model takes it; a value beyond the float range stays beyond the check's range.
double ModelF107(double value) {
    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) return value;
    return static_cast<double>(StoreSingle(value));
}

class RowReader {
public:
    RowReader(const CsvRecord& header, const std::string& prefix)
        : prefix_(prefix), header_(ReadHeader(header, prefix)) {}

    void Read(const CsvRecord& record, std::size_t line, EffectiveF107Values& values) {
        record_ = &record;
        line_ = line;
        if (record.overlong) Fail("the line is too long");
        const std::string_view formText = Field(kForm);
        const std::optional<EffectiveF107Form> form = EffectiveF107FormNamed(formText);
        if (!form) Fail("form: '" + std::string(formText) + "' is not single, per-map or latitude");
        if (!values.rows.empty() && *form != values.form)
            Fail("form: a file holds one form, and this row's " + std::string(formText) +
                 " is not the " + std::string(EffectiveF107FormName(values.form)) +
                 " of the rows before");
        values.form = *form;
        EffectiveF107Row row;
        row.validFrom = Time(kValidFrom);
        row.validTo = Time(kValidTo);
        row.f[0] = Value(kF0);
        if (*form == EffectiveF107Form::kLatitude) {
            ReadLatitudeForm(row, values);
        } else {
            // One F10.7, which the model takes as a float; f1 and f2, if given, must be 0.
            row.f[0] = ModelF107(row.f[0]);
            if (Given(kF1)) row.f[1] = Value(kF1);
            if (Given(kF2)) row.f[2] = Value(kF2);
        }
        row.figures = Figures();
        values.rows.push_back(row);
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw Exception(prefix_ + "line " + std::to_string(line_) + ": " + what);
    }

    // The header's columns; its faults are on line 1.
    static CsvHeader ReadHeader(const CsvRecord& record, const std::string& prefix) {
        try {
            CsvHeader header(record, kColumnNames);
            header.Require({kForm, kValidFrom, kValidTo, kF0},
                           " (it needs form, valid_from, valid_to and f0, and for the latitude "
                           "form f1, f2, basis, basis_low and basis_high)");
            return header;
        } catch (const Exception& error) {
            throw Exception(prefix + "line 1: " + error.Message());
        }
    }

    bool Has(Column c) const {
        return header_.Has(c) && header_.Position(c) < record_->FieldCount();
    }
    std::string_view Field(Column c) const {
        return Has(c) ? TrimBlanks(record_->fields[header_.Position(c)]) : std::string_view();
    }
    bool Given(Column c) const { return !Field(c).empty(); }

    double Value(Column c) const {
        const std::string_view text = Field(c);
        if (text.empty()) Fail(std::string(kColumnNames[c]) + ": the value is missing");
        try {
            return static_cast<double>(ParseFloatText(text, '.'));
        } catch (const Exception& error) {
            Fail(std::string(kColumnNames[c]) + ": " + error.Message());
        }
    }

    CalendarTime Time(Column c) const {
        const std::string_view text = Field(c);
        const std::optional<UtcTime> time = ParseIsoTime(text);
        if (!time)
            Fail(std::string(kColumnNames[c]) + ": '" + std::string(text) +
                 "' is not an ISO 8601 time (" + kIsoTimeForm + ")");
        if (time->secondFraction != 0)
            Fail(std::string(kColumnNames[c]) + ": '" + std::string(text) +
                 "' is not a whole second");
        return time->time;
    }

    void ReadLatitudeForm(EffectiveF107Row& row, EffectiveF107Values& values) const {
        row.f[1] = Value(kF1);
        row.f[2] = Value(kF2);
        const std::string_view basisText = Field(kBasis);
        const std::optional<LatitudeBasis> basis = LatitudeBasisNamed(basisText);
        if (!basis) Fail("basis: '" + std::string(basisText) + "' is not modip or sin-lat");
        const double low = Value(kBasisLow), high = Value(kBasisHigh);
        if (!values.rows.empty() &&
            (*basis != values.basis || low != values.basisLow || high != values.basisHigh))
            Fail("basis: the rows of a file share one basis and range");
        values.basis = *basis;
        values.basisLow = low;
        values.basisHigh = high;
    }

    std::optional<EffectiveF107RowFigures> Figures() const {
        for (const Column c : {kPoints, kPlaces, kRmsBefore, kBiasBefore, kRmsAfter, kBiasAfter})
            if (!Given(c)) return std::nullopt;
        EffectiveF107RowFigures figures;
        figures.points = Count(kPoints);
        figures.places = Count(kPlaces);
        figures.rmsBefore = Value(kRmsBefore);
        figures.biasBefore = Value(kBiasBefore);
        figures.rmsAfter = Value(kRmsAfter);
        figures.biasAfter = Value(kBiasAfter);
        return figures;
    }

    std::size_t Count(Column c) const {
        const double value = Value(c);
        if (!(value >= 0 && value <= 1e15 && value == std::floor(value)))
            Fail(std::string(kColumnNames[c]) + ": '" + std::string(Field(c)) + "' is not a count");
        return static_cast<std::size_t>(value);
    }

    std::string prefix_;
    CsvHeader header_;
    const CsvRecord* record_ = nullptr;
    std::size_t line_ = 0;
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

std::string_view EffectiveF107FormName(EffectiveF107Form form) {
    switch (form) {
        case EffectiveF107Form::kSingle:
            return "single";
        case EffectiveF107Form::kPerMap:
            return "per-map";
        case EffectiveF107Form::kLatitude:
            return "latitude";
    }
    return "";
}

std::optional<EffectiveF107Form> EffectiveF107FormNamed(std::string_view name) {
    for (const EffectiveF107Form form :
         {EffectiveF107Form::kSingle, EffectiveF107Form::kPerMap, EffectiveF107Form::kLatitude})
        if (name == EffectiveF107FormName(form)) return form;
    return std::nullopt;
}

std::string EffectiveF107Values::Named() const {
    return name.empty() ? "the effective values" : "'" + name + "'";
}

std::string EffectiveF107Values::SpanText() const {
    if (rows.empty()) return "no time";
    return rows.front().validFrom.Text() + " to " + rows.back().validTo.Text();
}

void CheckEffectiveF107Values(const EffectiveF107Values& values) {
    if (values.rows.empty()) throw Exception(values.Named() + " holds no effective F10.7 values");
    if (values.form != EffectiveF107Form::kPerMap && values.rows.size() != 1) {
        throw Exception(values.Named() + ": the " +
                        std::string(EffectiveF107FormName(values.form)) +
                        " form has one row, not " + std::to_string(values.rows.size()));
    }
    CheckBasisRange(values);
    long double previousEnd = 0;
    for (std::size_t i = 0; i < values.rows.size(); ++i) {
        const EffectiveF107Row& row = values.rows[i];
        const long double from = BoundMoment(row.validFrom), to = BoundMoment(row.validTo);
        if (to < from) {
            throw Exception(values.Named() + " " + RowName(i) + ": valid_to " + row.validTo.Text() +
                            " is before valid_from " + row.validFrom.Text());
        }
        if (i > 0 && from < previousEnd) {
            throw Exception(values.Named() + " " + RowName(i) + ": it begins at " +
                            row.validFrom.Text() + ", before the row above ends (" +
                            values.rows[i - 1].validTo.Text() +
                            "); rows are in time order and do not overlap");
        }
        previousEnd = to;
        CheckRowValues(values, i);
    }
}

std::string EffectiveF107ValuesText(const EffectiveF107Values& values) {
    std::string text = std::string(kHeader) + '\n';
    const bool latitude = values.form == EffectiveF107Form::kLatitude;
    for (const EffectiveF107Row& row : values.rows) {
        text += std::string(EffectiveF107FormName(values.form)) + ',' + row.validFrom.IsoText() +
                ',' + row.validTo.IsoText() + ',';
        if (latitude) {
            text += ExactNumber(row.f[0]) + ',' + ExactNumber(row.f[1]) + ',' +
                    ExactNumber(row.f[2]) + ',' + std::string(LatitudeBasisName(values.basis)) +
                    ',' + ExactNumber(values.basisLow) + ',' + ExactNumber(values.basisHigh);
        } else {
            text += ShortestFloatText(StoreSingle(row.f[0])) + ",,,,,";
        }
        if (row.figures) {
            const EffectiveF107RowFigures& f = *row.figures;
            text += ',' + std::to_string(f.points) + ',' + std::to_string(f.places) + ',' +
                    FixedText(f.rmsBefore, 4) + ',' + FixedText(f.biasBefore, 4) + ',' +
                    FixedText(f.rmsAfter, 4) + ',' + FixedText(f.biasAfter, 4);
        } else {
            text += ",,,,,,";
        }
        text += '\n';
    }
    return text;
}

EffectiveF107Values ReadEffectiveF107Values(std::istream& in, const std::string& name) {
    const std::string prefix = "effective F10.7 file '" + name + "' ";
    CsvReader reader(in);
    CsvRecord record;
    EffectiveF107Values values;
    values.name = name;
    if (!reader.ReadRecord(record))
        throw Exception(prefix + "is empty; it needs the header " + kHeader);
    RowReader rows(record, prefix);
    while (ReadNext(reader, record, prefix)) {
        if (record.text.empty() && !record.overlong) continue;
        rows.Read(record, reader.RecordLine(), values);
    }
    try {
        CheckEffectiveF107Values(values);
    } catch (const Exception& error) {
        throw Exception("effective F10.7 file " + error.Message());
    }
    return values;
}

EffectiveF107Values ReadEffectiveF107File(const std::string& name) {
    // A file of values is a few rows; one value per 15-minute map for a year is 3 MB.
    constexpr std::size_t kTextLimitBytes = std::size_t{64} << 20;
    GzipInputFile file(name, "effective F10.7 file", kTextLimitBytes);
    return ReadEffectiveF107Values(file.Stream(), name);
}

long double ModelMomentSeconds(const CalendarDate& date, float utHours) {
    return static_cast<long double>(date.Days().time_since_epoch().count()) * 86400.0L +
           static_cast<long double>(utHours) * 3600.0L;
}

std::string ModelTimeText(const CalendarDate& date, float utHours) {
    const long double seconds = std::round(static_cast<long double>(utHours) * 3600.0L);
    return AddSeconds(date, static_cast<int64_t>(seconds)).Text();
}

EffectiveF107Lookup FindEffectiveF107(const EffectiveF107Values& values, const CalendarDate& date,
                                      float utHours, bool persist, std::string_view persistHint) {
    const long double moment = ModelMomentSeconds(date, utHours);
    const std::vector<EffectiveF107Row>& rows = values.rows;
    // The messages are made only for a moment that no row holds.
    auto holds = [&] {
        return values.Named() + " holds effective F10.7 for " + values.SpanText() + ", not for " +
               ModelTimeText(date, utHours);
    };
    // The first row that begins after the moment; the row before it may hold it.
    const auto after = std::upper_bound(
        rows.begin(), rows.end(), moment,
        [](long double m, const EffectiveF107Row& row) { return m < BoundMoment(row.validFrom); });
    if (after == rows.begin()) throw Exception(holds() + " (it is before the first)");
    const std::size_t i = static_cast<std::size_t>(after - rows.begin()) - 1;
    const long double end = BoundMoment(rows[i].validTo);
    const bool last = i + 1 == rows.size();
    if (moment < end || (last && moment == end)) return {i, false, 0};
    if (!last) {
        throw Exception(values.Named() + " has no row for " + ModelTimeText(date, utHours) +
                        ": it falls between " + rows[i].validTo.Text() + " and " +
                        rows[i + 1].validFrom.Text());
    }
    if (persist) return {i, true, (moment - end) / 3600.0L};
    std::string message = holds() + " (it is after the last)";
    if (!persistHint.empty())
        message += "; " + std::string(persistHint) + " takes its last value for later times";
    throw Exception(message);
}

float EffectiveF107At(const EffectiveF107Values& values, std::size_t row, double latitude,
                      double longitude, const CalendarDate& date) {
    const std::array<double, 3>& f = values.rows.at(row).f;
    if (!VariesWithPlace(values)) return StoreSingle(f[0]);
    const std::chrono::year_month_day day{std::chrono::year(date.year),
                                          std::chrono::month(static_cast<unsigned>(date.month)),
                                          std::chrono::day(static_cast<unsigned>(date.day))};
    const double x = std::clamp(LatitudeBasisOnDate(values.basis, latitude, longitude, day),
                                values.basisLow, values.basisHigh);
    return StoreSingle(LatitudeEffectiveF107(f, x));
}

std::string EffectiveF107FormulaText(const EffectiveF107Values& values, std::size_t row) {
    const std::array<double, 3>& f = values.rows.at(row).f;
    if (!VariesWithPlace(values)) return ShortestFloatText(StoreSingle(f[0]));
    const std::string x(LatitudeBasisName(values.basis));
    auto term = [](double value) {
        return (value < 0 ? " - " : " + ") + GeneralText(std::fabs(value), 6);
    };
    return GeneralText(f[0], 6) + term(f[1]) + " " + x + term(f[2]) + " " + x + "^2";
}

}  // namespace orvane::formats
