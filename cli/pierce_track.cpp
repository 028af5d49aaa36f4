/*
 * Reads a track of sight lines from CSV and turns each row into the point where its line meets the
 * shell, along with the earliest and latest time in the track. The header is read first and maps
 * the known columns to their positions, through which the rows are then read. A failure in a row
 * stops the reading and is reported with the file's name and line. A separate function writes the
 * time span as text.
 */
#include "cli/pierce_track.h"

#include <array>
#include <optional>
#include <string_view>

#include "cli/input_fields.h"
#include "cli/time_options.h"
#include "formats/csv.h"
#include "formats/gzip_input.h"
#include "platform/exceptions.h"

namespace orvane::cli {

using formats::CsvReader;
using formats::CsvRecord;

namespace {

// The values index kColumnNames and ColumnIndex, so a new column needs its name at the same
// position and must come before kColumns, which is the count.
enum Column { kLat, kLon, kAzimuth, kElevation, kHeight, kTime, kColumns };
constexpr std::array<std::string_view, kColumns> kColumnNames{"lat",       "lon",    "azimuth",
                                                              "elevation", "height", "time"};

// Returns a view into the same characters, so it lives no longer than the text passed in.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

using ColumnIndex = std::array<std::optional<std::size_t>, kColumns>;

// Columns may stand in any order, and unknown ones are ignored. Names must match in case, and the
// first of two equal names wins. Height and time may be missing, which leaves their entry empty.
ColumnIndex ReadHeader(const CsvRecord& header, const std::string& name) {
    ColumnIndex index{};
    for (std::size_t i = 0; i < header.FieldCount(); ++i)
        for (int c = 0; c < kColumns; ++c)
            if (TrimBlanks(header.fields[i]) == kColumnNames[c] && !index[c]) index[c] = i;
    for (const Column c : {kLat, kLon, kAzimuth, kElevation})
        if (!index[c])
            throw Exception(name + ": the header has no column '" + std::string(kColumnNames[c]) +
                            "' (a track needs lat, lon, azimuth and elevation)");
    return index;
}

// Requires index[c] to be set, so the optional columns must be checked before the call. A row
// shorter than the header gives an empty text for the fields it lacks. The view points into the
// record and must not be kept past the next ReadRecord.
std::string_view Field(const CsvRecord& row, const ColumnIndex& index, Column c) {
    return *index[c] < row.FieldCount() ? std::string_view(row.fields[*index[c]]) : "";
}

MapPoint PiercePointOfRow(const CsvRecord& row, const ColumnIndex& index, const ShellModel& shell) {
    auto field = [&](Column c) { return Field(row, index, c); };
    LineOfSight sight;
    sight.latitudeDeg = ReadFloatField("lat", field(kLat));
    sight.longitudeDeg = ReadFloatField("lon", field(kLon));
    sight.azimuthDeg = ReadFloatField("azimuth", field(kAzimuth));
    sight.elevationDeg = ReadFloatField("elevation", field(kElevation));
    // The index is tested first because Field dereferences it. Without a height, `sight` keeps its
    // own default.
    if (index[kHeight] && !TrimBlanks(field(kHeight)).empty())
        sight.heightM = ReadFloatField("height", field(kHeight));
    const PiercePoint pierce = PierceShell(sight, shell);
    return {pierce.latitudeDeg, pierce.longitudeDeg};
}

// Widens the track's span by the row's time; a row may leave its time empty, as its height.
void TakeTime(const CsvRecord& row, const ColumnIndex& index, PierceTrack& track) {
    const std::string_view text = Field(row, index, kTime);
    if (TrimBlanks(text).empty()) return;
    const formats::UtcTime time = ReadUtcTimeField(text);
    const long double seconds = formats::SecondsSince1970(time);
    // Compares times instead of trusting the order of the rows: 10:00, 09:30 and 10:15 give a span
    // from 09:30 to 10:15.
    if (!track.first || seconds < formats::SecondsSince1970(*track.first)) track.first = time;
    if (!track.last || seconds > formats::SecondsSince1970(*track.last)) track.last = time;
}

// Pads each part to two digits: 9 h 5 min 7 s gives "09:05:07", or "09:05" without seconds.
std::string ClockText(const formats::UtcTime& time, bool seconds) {
    auto two = [](int32_t v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    return two(time.time.hour) + ':' + two(time.time.minute) +
           (seconds ? ':' + two(time.time.second) : "");
}

}  // namespace

std::string TrackSpanText(const formats::UtcTime& first, const formats::UtcTime& last,
                          const formats::CalendarDate& shownDate) {
    // Seconds in either time show them in both: 09:05:00 and 10:30:20 on the shown date give
    // "09:05:00 to 10:30:20 UT".
    const bool seconds = first.time.second != 0 || last.time.second != 0;
    const std::string from = ClockText(first, seconds), to = ClockText(last, seconds);
    // Within one day the date is added only when it differs from the shown one. A span over two
    // days writes both dates, whatever date is shown.
    if (first.time.date.Days() == last.time.date.Days())
        return from + " to " + to + " UT" +
               (first.time.date.Days() == shownDate.Days() ? "" : " on " + first.time.date.Text());
    return first.time.date.Text() + ' ' + from + " to " + last.time.date.Text() + ' ' + to + " UT";
}

PierceTrack ReadPiercePoints(std::istream& in, const std::string& name, const ShellModel& shell) {
    CsvReader reader(in, name);
    CsvRecord record;
    if (!reader.ReadRecord(record) || record.overlong)
        throw Exception(name + ": no header line (a track needs lat, lon, azimuth and elevation)");
    const ColumnIndex index = ReadHeader(record, name);
    PierceTrack track;
    while (reader.ReadRecord(record)) {
        // An overlong line is kept out of this skip, so that it is reported below even if its text
        // is empty.
        if (record.text.empty() && !record.overlong) continue;  // a blank line
        try {
            if (record.overlong) throw Exception("the line is too long");
            // The point is added before the time is read; if the time is refused, the exception
            // discards the whole track, so no half-read row gets out.
            track.points.push_back(PiercePointOfRow(record, index, shell));
            if (index[kTime]) TakeTime(record, index, track);
        } catch (const Exception& error) {
            throw Exception(name + ", line " + std::to_string(reader.RecordLine()) + ": " +
                            error.Message());
        }
    }
    // Reached with a header alone or followed only by blank lines. A returned track thus has at
    // least one point, though `first` and `last` are empty if no row gave a time.
    if (track.points.empty()) throw Exception(name + ": the track has no rows");
    return track;
}

PierceTrack ReadPiercePointFile(const std::string& path, const ShellModel& shell) {
    // The file must stay open until the rows are read, which happens before this function returns.
    formats::GzipInputFile file(path, "track file", kMaxTrackFileBytes);
    return ReadPiercePoints(file.Stream(), path, shell);
}

}  // namespace orvane::cli
