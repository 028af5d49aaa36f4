#include "formats/pierce_track.h"

#include <array>
#include <string_view>

#include "formats/csv.h"
#include "formats/csv_header.h"
#include "formats/gzip_input.h"
#include "formats/input_fields.h"
#include "platform/blanks.h"
#include "platform/exceptions.h"

namespace orvane::formats {

namespace {

enum Column { kLat, kLon, kAzimuth, kElevation, kHeight, kTime, kColumns };
constexpr std::array<std::string_view, kColumns> kColumnNames{"lat",       "lon",    "azimuth",
                                                              "elevation", "height", "time"};

constexpr const char* kTrackNeeds = " (a track needs lat, lon, azimuth and elevation)";

CsvHeader ReadHeader(const CsvRecord& record, const std::string& name) {
    try {
        CsvHeader header(record, kColumnNames);
        header.Require({kLat, kLon, kAzimuth, kElevation}, kTrackNeeds);
        return header;
    } catch (const Exception& error) {
        throw Exception(name + ": " + error.Message());
    }
}

std::string_view Field(const CsvRecord& row, const CsvHeader& header, Column c) {
    return header.Position(c) < row.FieldCount() ? std::string_view(row.fields[header.Position(c)])
                                                 : "";
}

PiercePoint PiercePointOfRow(const CsvRecord& row, const CsvHeader& header,
                             const ShellModel& shell) {
    auto field = [&](Column c) { return Field(row, header, c); };
    LineOfSight sight;
    sight.latitudeDeg = ReadFloatField("lat", field(kLat));
    sight.longitudeDeg = ReadFloatField("lon", field(kLon));
    sight.azimuthDeg = ReadFloatField("azimuth", field(kAzimuth));
    sight.elevationDeg = ReadFloatField("elevation", field(kElevation));
    if (header.Has(kHeight) && !TrimBlanks(field(kHeight)).empty())
        sight.heightM = ReadFloatField("height", field(kHeight));
    return PierceShell(sight, shell);
}

// Widens the track's span by the row's time; a row may leave its time empty, as its height.
void TakeTime(const CsvRecord& row, const CsvHeader& header, PierceTrack& track) {
    const std::string_view text = Field(row, header, kTime);
    if (TrimBlanks(text).empty()) return;
    const UtcTime time = ReadIsoTimeField("time", text);
    const long double seconds = SecondsSince1970(time);
    if (!track.first || seconds < SecondsSince1970(*track.first)) track.first = time;
    if (!track.last || seconds > SecondsSince1970(*track.last)) track.last = time;
}

std::string ClockText(const UtcTime& time, bool seconds) {
    auto two = [](int32_t v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    return two(time.time.hour) + ':' + two(time.time.minute) +
           (seconds ? ':' + two(time.time.second) : "");
}

}  // namespace

std::string TrackSpanText(const UtcTime& first, const UtcTime& last,
                          const CalendarDate& shownDate) {
    const bool seconds = first.time.second != 0 || last.time.second != 0;
    const std::string from = ClockText(first, seconds), to = ClockText(last, seconds);
    if (first.time.date.Days() == last.time.date.Days())
        return from + " to " + to + " UT" +
               (first.time.date.Days() == shownDate.Days() ? "" : " on " + first.time.date.Text());
    return first.time.date.Text() + ' ' + from + " to " + last.time.date.Text() + ' ' + to + " UT";
}

PierceTrack ReadPiercePoints(std::istream& in, const std::string& name, const ShellModel& shell) {
    CsvReader reader(in, name);
    CsvRecord record;
    if (!reader.ReadRecord(record) || record.overlong)
        throw Exception(name + ": no header line" + kTrackNeeds);
    const CsvHeader header = ReadHeader(record, name);
    PierceTrack track;
    while (reader.ReadRecord(record)) {
        if (record.text.empty() && !record.overlong) continue;  // a blank line
        try {
            if (record.overlong) throw Exception("the line is too long");
            track.points.push_back(PiercePointOfRow(record, header, shell));
            if (header.Has(kTime)) TakeTime(record, header, track);
        } catch (const Exception& error) {
            throw Exception(name + ", line " + std::to_string(reader.RecordLine()) + ": " +
                            error.Message());
        }
    }
    if (track.points.empty()) throw Exception(name + ": the track has no rows");
    return track;
}

PierceTrack ReadPiercePointFile(const std::string& path, const ShellModel& shell) {
    GzipInputFile file(path, "track file", kMaxTrackFileBytes);
    return ReadPiercePoints(file.Stream(), path, shell);
}

}  // namespace orvane::formats
