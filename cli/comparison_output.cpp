/*
 * Renders finished comparison tables as aligned text, CSV or JSON; no statistic is computed here.
 * Each form walks the rows in the order of the table and chooses names and fields by the row's
 * group. A table with an empty file name is the one of all files, which text and CSV add only when
 * there are several files, while JSON has it in every case. A statistic without a value is NaN and
 * comes out as "-", an empty field or null.
 */
#include "cli/comparison_output.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "cli/value_texts.h"
#include "formats/csv.h"
#include "platform/number_format.h"

namespace orvane::cli {

namespace {

using formats::CalendarTime;

// ---- text ----

// "2020-01-08 02:00", with ":SS" only when the epoch has seconds.
std::string TimeText(const CalendarTime& time) {
    std::string text = time.Text();
    // Drops the last three characters, so it relies on Text() ending in ":SS".
    if (time.second == 0) text.resize(text.size() - 3);
    return text;
}

// A column's value with `decimals` decimals, "-" where there is none.
std::string Column(double value, int decimals) {
    return std::isnan(value) ? "-" : FixedText(value, decimals);
}

// Used for the bias, where the sign tells whether the model lies above or below the observations.
std::string SignedColumn(double value, int decimals) {
    return std::isnan(value) ? "-" : SignedFixedText(value, decimals);
}

std::string RowName(const StatisticsRow& row) {
    switch (row.group) {
        case ComparisonGroup::kAll:
            return "all";
        case ComparisonGroup::kMap:
            // Made from the epoch and not from the label, which holds the ISO form meant for
            // programs.
            return TimeText(row.epoch);
        case ComparisonGroup::kUt:
            return "UT " + row.label;
        case ComparisonGroup::kLatitudeBand:
            return "lat " + row.label;
        case ComparisonGroup::kLocalTime:
            return row.label == "day" ? "day (LT 06-18 h)" : "night";
    }
    return row.label;
}

// One line of the table: the row's name, then the columns right-aligned.
std::string TableLine(const std::string& name, const std::vector<std::string>& columns) {
    // One width for each column of TextLine and of the headings; a line with more than seven
    // columns would read past the end of this array.
    static constexpr int kWidths[] = {7, 7, 7, 8, 7, 7, 7};
    char cell[64];
    // A name shorter than 20 characters is padded, a longer one pushes its columns to the right;
    // snprintf cuts at 63 characters.
    std::snprintf(cell, sizeof cell, "%-20s", name.c_str());
    std::string line = cell;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // A value wider than its column (an effective F10.7) still stands apart.
        if (columns[i].size() >= static_cast<std::size_t>(kWidths[i])) line += ' ';
        std::snprintf(cell, sizeof cell, "%*s", kWidths[i], columns[i].c_str());
        line += cell;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // The blanks of empty cells at the end, such as a row without F10.7, are gone by now.
    return line + '\n';
}

// The order of the values has to match the two heading lines in TableText.
std::string TextLine(const std::string& name, const TecErrorStatistics& s,
                     const std::string& f107) {
    return TableLine(name, {std::to_string(s.count), Column(s.rms, 2), SignedColumn(s.bias, 2),
                            Column(s.medianRelativePercent, 1), Column(s.p95Absolute, 2),
                            Column(s.meanObserved, 2), f107});
}

std::string Heading(const ComparisonTable& table, const ComparisonSettings& settings) {
    // An empty file name marks the table of all files, which is headed by their number instead.
    const std::string what =
        table.file.empty() ? "all " + std::to_string(table.files) + " files" : table.file;
    return what + ": " + std::to_string(table.maps) + (table.maps == 1 ? " map, " : " maps, ") +
           TimeText(table.firstEpoch) + " to " + TimeText(table.lastEpoch) +
           " UTC, |lat| <= " + ShortestFloatText(static_cast<float>(settings.maxLatitude)) +
           ", model " + settings.coefficientFile + '\n';
}

// The heading, two lines of column titles, a line per row, then notes on nodes left out, each only
// when its count is above zero.
std::string TableText(const ComparisonTable& table, const ComparisonSettings& settings) {
    std::string text = Heading(table, settings);
    text +=
        TableLine("model - observed", {"nodes", "RMS", "bias", "median", "P95", "mean", "F10.7"});
    text += TableLine("", {"", "TECU", "TECU", "rel. %", "TECU", "obs."});
    // The F10.7 cell stays empty for rows that have none, such as the latitude bands, and reads
    // "by place" when there is no single value for the map.
    for (const StatisticsRow& row : table.rows)
        text +=
            TextLine(RowName(row), row.statistics,
                     row.f107 ? (row.f107->VariesWithPlace() ? std::string("by place")
                                                             : ShortestFloatText(row.f107->value))
                              : std::string());
    // AddRows puts the row of all nodes first, so its count holds for the whole table; a table
    // without rows would break this.
    const TecErrorStatistics& all = table.rows.front().statistics;
    if (all.relativeExcluded > 0)
        text += std::to_string(all.relativeExcluded) +
                " nodes of observed TEC 0 (or below) are left out of the relative error\n";
    if (table.missing > 0)
        text += std::to_string(table.missing) +
                " nodes without an observed value (9999) are left out\n";
    return text;
}

// ---- CSV ----

std::string KindToken(const F107Choice& choice) {
    // An F10.7 without a description has no token of its own, so the CSV and the JSON call it
    // "given".
    return choice.Described() ? choice.token : "given";
}

// The F10.7 of a map; none for an effective F10.7 that differs from node to node.
std::string F107ValueText(const F107Choice& choice) {
    return choice.VariesWithPlace() ? std::string() : ShortestFloatText(choice.value);
}

// No value gives an empty field, so that a reader of the CSV meets no "nan".
std::string NumberField(double value, int digits) {
    return std::isnan(value) ? std::string() : TecText(value, digits);
}

// Writes the twelve fields of kComparisonCsvHeader in its order. The file name and the label go
// through the CSV quoting; the group is one of a few fixed words and needs none.
void AppendCsvRow(std::string& out, const std::string& file, const StatisticsRow& row, int digits) {
    const TecErrorStatistics& s = row.statistics;
    formats::AppendCsvField(out, file);
    out += ',';
    out += ComparisonGroupName(row.group);
    out += ',';
    formats::AppendCsvField(out, row.label);
    out += ',' + std::to_string(s.count) + ',' + NumberField(s.rms, digits) + ',' +
           NumberField(s.bias, digits) + ',' + NumberField(s.medianRelativePercent, digits) + ',' +
           std::to_string(s.relativeExcluded) + ',' + NumberField(s.p95Absolute, digits) + ',' +
           NumberField(s.meanObserved, digits) + ',';
    // Either this line or the next adds the comma between f107 and f107_kind, so a row without
    // F10.7 still has both fields, empty.
    if (row.f107) out += F107ValueText(*row.f107) + ',' + KindToken(*row.f107);
    if (!row.f107) out += ',';
    out += '\n';
}

// ---- JSON ----

using json = nlohmann::ordered_json;

// A float input as the number its shortest text says (71.9, not 71.90000153).
double FloatValue(float value) {
    // Converting the float directly would keep its binary error, so the way leads through the
    // text.
    return std::stod(ShortestFloatText(value));
}

json F107ValueJson(const F107Choice& choice) {
    return choice.VariesWithPlace() ? json(nullptr) : json(FloatValue(choice.value));
}

json StatisticsJson(const TecErrorStatistics& s) {
    // NaN (no value) is written as null.
    return json{{"nodes", s.count},
                {"rms", s.rms},
                {"bias", s.bias},
                {"median_relative_error_percent", s.medianRelativePercent},
                {"relative_excluded", s.relativeExcluded},
                {"p95_abs_error", s.p95Absolute},
                {"mean_observed", s.meanObserved}};
}

json F107Json(const formats::CalendarDate& date, const F107Choice& choice) {
    json entry{
        {"date", date.Text()}, {"value", F107ValueJson(choice)}, {"kind", KindToken(choice)}};
    // The description and the table are named only for a value that was looked up; a given one has
    // neither field.
    if (choice.Described()) {
        entry["what"] = choice.what;
        entry["table"] = choice.table.string();
    }
    return entry;
}

// The table as one object. The lists are created before the rows are sorted into them, so a group
// without rows is an empty list, not an absent field.
json TableJson(const ComparisonTable& table) {
    json out = json::object();
    if (table.file.empty()) {
        out["file_count"] = table.files;
    } else {
        out["file"] = table.file;
    }
    out["map_count"] = table.maps;
    out["first_epoch"] = EpochLabel(table.firstEpoch);
    out["last_epoch"] = EpochLabel(table.lastEpoch);
    out["missing_nodes"] = table.missing;
    out["f107"] = json::array();
    for (const auto& [date, choice] : table.f107) out["f107"].push_back(F107Json(date, choice));
    // The ordered object keeps the place where a key was first set; filling it in later does not
    // move it.
    out["all"] = nullptr;  // in its place, before the groups
    // Must match how the table was built: a file's table has rows by map, the table of all has
    // rows by UT.
    const char* timeGroup = table.file.empty() ? "by_ut" : "by_map";
    out[timeGroup] = json::array();
    out["by_lat_band"] = json::array();
    out["by_local_time"] = json::array();
    for (const StatisticsRow& row : table.rows) {
        // What the group is first, then its statistics.
        json entry = json::object();
        switch (row.group) {
            case ComparisonGroup::kAll:
                out["all"] = StatisticsJson(row.statistics);
                // Goes on with the next row of the loop: this one is a single object and belongs
                // in no list.
                continue;
            case ComparisonGroup::kMap:
                entry["epoch"] = row.label;
                // Dereferenced unchecked: AddRows sets the F10.7 of each row of this group.
                entry["f107"] = F107ValueJson(*row.f107);
                entry["f107_kind"] = KindToken(*row.f107);
                break;
            case ComparisonGroup::kUt:
                entry["ut"] = row.label;
                break;
            case ComparisonGroup::kLatitudeBand:
                entry["lat_min"] = LatitudeBandLow(row.band);
                entry["lat_max"] = LatitudeBandHigh(row.band);
                break;
            case ComparisonGroup::kLocalTime:
                entry["local_time"] = row.label;
                break;
        }
        entry.update(StatisticsJson(row.statistics));
        // Rows by map and rows by UT both fall through to timeGroup.
        const char* list = row.group == ComparisonGroup::kLatitudeBand ? "by_lat_band"
                           : row.group == ComparisonGroup::kLocalTime  ? "by_local_time"
                                                                       : timeGroup;
        out[list].push_back(entry);
    }
    return out;
}

// A limit that was not given is written as null, so the field is there in every output.
json TimeJson(const std::optional<formats::UtcTime>& time) {
    return time ? json(EpochLabel(time->time)) : json(nullptr);
}

}  // namespace

std::string ComparisonText(std::span<const ComparisonTable> files, const ComparisonTable& all,
                           const ComparisonSettings& settings) {
    std::string text;
    for (const ComparisonTable& table : files) {
        if (!text.empty()) text += '\n';
        text += TableText(table, settings);
    }
    // With one file the table of all would repeat the same nodes, so it is left out.
    if (files.size() > 1) text += '\n' + TableText(all, settings);
    return text;
}

std::string ComparisonCsv(std::span<const ComparisonTable> files, const ComparisonTable& all,
                          int digits) {
    std::string out = std::string(kComparisonCsvHeader) + '\n';
    for (const ComparisonTable& table : files)
        for (const StatisticsRow& row : table.rows) AppendCsvRow(out, table.file, row, digits);
    // These rows have an empty file field, which tells them from the rows of a file.
    if (files.size() > 1)
        for (const StatisticsRow& row : all.rows) AppendCsvRow(out, "", row, digits);
    return out;
}

std::string ComparisonJson(std::span<const ComparisonTable> files, const ComparisonTable& all,
                           const ComparisonSettings& settings) {
    json out{{"coefficients", settings.coefficientFile},
             {"max_lat", settings.maxLatitude},
             {"from", TimeJson(settings.from)},
             {"to", TimeJson(settings.to)}};
    out["files"] = json::array();
    for (const ComparisonTable& table : files) out["files"].push_back(TableJson(table));
    // Also written for one file, where it adds the grouping by UT.
    out["all_files"] = TableJson(all);
    // File names need not be UTF-8: bytes that are not are written as U+FFFD.
    return out.dump(2, ' ', false, json::error_handler_t::replace) + '\n';
}

}  // namespace orvane::cli
