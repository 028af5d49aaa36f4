/*
 * Sorts the compared nodes into groups and summarises each group as a row of a table. Tabulate
 * goes through the files, noting their epochs, F10.7 and missing nodes and gathering the pairs of
 * model and observed values; only then are the statistics computed. One flag decides whether the
 * maps are grouped by epoch, for a single file, or by UT of the day, for all files together.
 */
#include "cli/comparison_tables.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/number_format.h"

namespace orvane::cli {

namespace {

using Comparisons = std::vector<TecComparison>;

// The nodes of each group, gathered before they are summarised.
struct Groups {
    // A pair is stored four times: here, by time, by band and under day or night.
    Comparisons all;
    std::map<int64_t, Comparisons> byTime;  // by map epoch or UT of the day, seconds
    // Filled only when grouping by epoch, as maps of one UT may come from days of different F10.7.
    std::map<int64_t, std::optional<F107Choice>> f107ByTime;
    std::map<int, Comparisons> byBand;
    Comparisons day, night;
};

// "02:00", or "02:00:30" when the epoch has seconds.
std::string UtLabel(int64_t secondsOfDay) {
    // 7230 s gives 2 h, 120 % 60 = 0 min and 30 s: "02:00:30".
    const int64_t second = secondsOfDay % 60;
    std::string text =
        ZeroPaddedText(secondsOfDay / 3600, 2) + ':' + ZeroPaddedText(secondsOfDay / 60 % 60, 2);
    if (second != 0) text += ':' + ZeroPaddedText(second, 2);
    return text;
}

std::string BandLabel(int band) {
    return GeneralText(LatitudeBandLow(band)) + ".." + GeneralText(LatitudeBandHigh(band));
}

// The remainder is taken twice because it is negative before 1970: -3600 becomes 82800, which is
// 23:00.
int64_t TimeKey(const formats::CalendarTime& epoch, bool byUt) {
    const int64_t seconds = formats::SecondsSince1970(epoch);
    return byUt ? ((seconds % 86400) + 86400) % 86400 : seconds;
}

void Gather(const FileComparison& comparison, bool byUt, Groups& groups) {
    for (const MapComparison& map : comparison.maps) {
        const int64_t key = TimeKey(map.epoch, byUt);
        // Creates the group even if no node of the map is observed, so the map still has its row.
        // References into a std::map stay valid while later groups are added.
        Comparisons& ofTime = groups.byTime[key];
        if (!byUt) groups.f107ByTime[key] = map.f107;
        for (std::size_t row = 0; row < comparison.latitudes.size(); ++row) {
            Comparisons& ofBand = groups.byBand[LatitudeBandOf(comparison.latitudes[row])];
            for (const std::size_t column : comparison.columns) {
                const std::size_t node = comparison.NodeIndex(row, column);
                // Only nodes with an observed value count, the same rule as for the rows of the
                // nodes' file.
                if (std::isnan(map.observed[node])) continue;
                const TecComparison pair{map.model[node], map.observed[node]};
                groups.all.push_back(pair);
                ofTime.push_back(pair);
                ofBand.push_back(pair);
                // Day or night depends on the longitude as well as on the map's UT, so one map
                // usually adds to both.
                const double localTime = LocalSolarTime(map.ut, comparison.longitudes[column]);
                (IsDaytime(localTime) ? groups.day : groups.night).push_back(pair);
            }
        }
    }
}

StatisticsRow Row(ComparisonGroup group, std::string label, const Comparisons& comparisons) {
    StatisticsRow row;
    row.group = group;
    row.label = std::move(label);
    row.statistics = SummariseTecErrors(comparisons);
    return row;
}

// The row of all nodes must stay first, as TableText reads it from the front. The maps' sorted
// keys put times in order and bands from south to north.
void AddRows(const Groups& groups, bool byUt, std::vector<StatisticsRow>& rows) {
    rows.push_back(Row(ComparisonGroup::kAll, "", groups.all));
    for (const auto& [key, comparisons] : groups.byTime) {
        if (byUt) {
            rows.push_back(Row(ComparisonGroup::kUt, UtLabel(key), comparisons));
            continue;
        }
        // The key counts seconds from 1970, so adding it to that date gives the epoch back.
        const auto epoch = formats::AddSeconds(formats::CalendarDate{1970, 1, 1}, key);
        rows.push_back(Row(ComparisonGroup::kMap, EpochLabel(epoch), comparisons));
        rows.back().f107 = groups.f107ByTime.at(key);
        rows.back().epoch = epoch;
    }
    for (const auto& [band, comparisons] : groups.byBand) {
        rows.push_back(Row(ComparisonGroup::kLatitudeBand, BandLabel(band), comparisons));
        rows.back().band = band;
    }
    // Both rows are there even when one has no nodes.
    rows.push_back(Row(ComparisonGroup::kLocalTime, "day", groups.day));
    rows.push_back(Row(ComparisonGroup::kLocalTime, "night", groups.night));
}

void AddFileFacts(const FileComparison& comparison, ComparisonTable& table) {
    for (const MapComparison& map : comparison.maps) {
        const int64_t seconds = formats::SecondsSince1970(map.epoch);
        // While no map is counted, the table's epochs are mere defaults and must not be compared
        // with.
        if (table.maps == 0 || seconds < formats::SecondsSince1970(table.firstEpoch))
            table.firstEpoch = map.epoch;
        if (table.maps == 0 || seconds > formats::SecondsSince1970(table.lastEpoch))
            table.lastEpoch = map.epoch;
        ++table.maps;
        // One entry per date: the first map of a day supplies it, later ones of that day add none.
        const auto known = std::find_if(table.f107.begin(), table.f107.end(), [&](const auto& f) {
            return f.first.Days() == map.epoch.date.Days();
        });
        if (known == table.f107.end()) table.f107.emplace_back(map.epoch.date, map.f107);
    }
    table.missing += comparison.missing;
    // Files can be given in any order, so the dates are sorted again after each.
    std::sort(table.f107.begin(), table.f107.end(),
              [](const auto& a, const auto& b) { return a.first.Days() < b.first.Days(); });
}

ComparisonTable Tabulate(std::span<const FileComparison> comparisons, bool byUt) {
    ComparisonTable table;
    table.files = comparisons.size();
    Groups groups;
    for (const FileComparison& comparison : comparisons) {
        AddFileFacts(comparison, table);
        Gather(comparison, byUt, groups);
    }
    AddRows(groups, byUt, table.rows);
    return table;
}

}  // namespace

std::string EpochLabel(const formats::CalendarTime& time) {
    return time.IsoText();
}

const char* ComparisonGroupName(ComparisonGroup group) {
    switch (group) {
        case ComparisonGroup::kAll:
            return "all";
        case ComparisonGroup::kMap:
            return "map";
        case ComparisonGroup::kUt:
            return "ut";
        case ComparisonGroup::kLatitudeBand:
            return "lat_band";
        case ComparisonGroup::kLocalTime:
            return "local_time";
    }
    return "";
}

// Bands are numbered from the equator, negative to the south. The ceiling puts an edge in the
// nearer band: 30 gives (30 - 10) / 20 = 1, the band 10..30, and 30.5 gives 2. -87.5 gives 3.875,
// so -4, the band -90..-70.
int LatitudeBandOf(double latitude) {
    const double away = std::fabs(latitude);
    if (away <= 10) return 0;
    const int band = static_cast<int>(std::ceil((away - 10) / 20));
    return latitude < 0 ? -band : band;
}

// Holds for negative bands as well: -1 runs from -30 to -10.
double LatitudeBandLow(int band) {
    return 20.0 * band - 10.0;
}

double LatitudeBandHigh(int band) {
    return 20.0 * band + 10.0;
}

ComparisonTable TableOfFile(const FileComparison& comparison) {
    // A span of one file, grouped by map epoch.
    ComparisonTable table = Tabulate({&comparison, 1}, false);
    table.file = comparison.name;
    return table;
}

ComparisonTable TableOfAll(std::span<const FileComparison> comparisons) {
    // The file name stays empty, which is how the output recognises this table.
    return Tabulate(comparisons, true);
}

}  // namespace orvane::cli
