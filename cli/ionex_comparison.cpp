#include "cli/ionex_comparison.h"

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <tuple>

#include "cli/errors.h"
#include "cli/place_f107_maps.h"
#include "cli/time_options.h"
#include "cli/value_texts.h"
#include "model/tec_grid.h"
#include "platform/thread_pool.h"

namespace orvane::cli {

using formats::IonexFile;
using formats::IonexSelection;

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

std::string EpochRangeText(const IonexFile& file) {
    return file.maps.front().epoch.Text() + " to " + file.maps.back().epoch.Text();
}

std::string SelectionText(const IonexSelection& selection) {
    if (selection.from && selection.to)
        return "from " + selection.from->time.Text() + " to " + selection.to->time.Text();
    if (selection.from) return "from " + selection.from->time.Text();
    return "up to " + selection.to->time.Text();
}

std::vector<std::size_t> MapsOf(const IonexFile& file, const IonexSelection& selection) {
    std::vector<std::size_t> maps = SelectedMaps(file, selection);
    if (maps.empty())
        throw UsageError("IONEX file '" + file.name + "' has no map " + SelectionText(selection) +
                         " (its maps run from " + EpochRangeText(file) + ")");
    return maps;
}

std::vector<std::size_t> RowsOf(const IonexFile& file, const IonexSelection& selection) {
    std::vector<std::size_t> rows = SelectedRows(file, selection);
    if (rows.empty())
        throw UsageError("IONEX file '" + file.name + "' has no latitude within +-" +
                         ShortestFloatText(static_cast<float>(selection.maxLatitude)) +
                         " degrees (its rows run from " +
                         ShortestFloatText(static_cast<float>(file.header.latitude.first)) +
                         " to " + ShortestFloatText(static_cast<float>(file.header.latitude.last)) +
                         ")");
    return rows;
}

std::vector<float> AsFloats(const std::vector<double>& values) {
    return {values.begin(), values.end()};
}

// One grid evaluator for each date and F10.7 among the maps: the model's season and flux factors
// do not change within them.
class Evaluators {
public:
    Evaluators(const CoefficientSet& coefficients, const FileComparison& comparison,
               unsigned threads)
        : coefficients_(coefficients),
          latitudes_(AsFloats(comparison.latitudes)),
          longitudes_(AsFloats(comparison.longitudes)),
          threads_(threads) {}

    const TecGridEvaluator& For(const ModelTime& time, float f107) {
        std::unique_ptr<TecGridEvaluator>& evaluator = byInputs_[{time.month, time.day, f107}];
        if (!evaluator)
            evaluator = std::make_unique<TecGridEvaluator>(coefficients_, latitudes_, longitudes_,
                                                           time.month, time.day, f107, threads_);
        return *evaluator;
    }

private:
    const CoefficientSet& coefficients_;
    std::vector<float> latitudes_, longitudes_;
    unsigned threads_;
    std::map<std::tuple<int32_t, int32_t, float>, std::unique_ptr<TecGridEvaluator>> byInputs_;
};

// The file's values of map `map` at the compared rows, every column.
std::vector<double> RowsOfMap(const IonexFile& file, const std::vector<double>& values,
                              const std::vector<std::size_t>& rows) {
    std::vector<double> selected;
    selected.reserve(rows.size() * file.Columns());
    for (const std::size_t row : rows)
        for (std::size_t column = 0; column < file.Columns(); ++column)
            selected.push_back(values[file.NodeIndex(row, column)]);
    return selected;
}

std::size_t MissingNodes(const FileComparison& comparison) {
    std::size_t missing = 0;
    for (const MapComparison& map : comparison.maps)
        for (std::size_t row = 0; row < comparison.latitudes.size(); ++row)
            for (const std::size_t column : comparison.columns)
                missing += std::isnan(map.observed[comparison.NodeIndex(row, column)]);
    return missing;
}

}  // namespace

double LocalSolarTime(long double ut, double longitude) {
    const double hours = static_cast<double>(ut) + longitude / 15.0;
    const double time = std::fmod(hours, 24.0);
    return time < 0 ? time + 24.0 : time;
}

bool IsDaytime(double localTime) {
    return localTime >= 6.0 && localTime < 18.0;
}

FileComparison CompareIonexFile(const IonexFile& file, const IonexSelection& selection,
                                const CoefficientSet& coefficients, const F107OfTime& f107,
                                unsigned threads) {
    const std::vector<std::size_t> maps = MapsOf(file, selection);
    const std::vector<std::size_t> rows = RowsOf(file, selection);
    FileComparison comparison;
    comparison.name = file.name;
    for (const std::size_t row : rows)
        comparison.latitudes.push_back(file.header.latitude.Node(row));
    for (std::size_t column = 0; column < file.Columns(); ++column)
        comparison.longitudes.push_back(file.header.longitude.Node(column));
    comparison.columns = formats::DistinctMeridianColumns(file);

    // The inputs of every map first, so that the jobs only evaluate.
    Evaluators evaluators(coefficients, comparison, threads);
    std::vector<const TecGridEvaluator*> grids;  // null: point by point
    std::vector<ModelTime> times;
    const std::vector<float> latitudes = AsFloats(comparison.latitudes),
                             longitudes = AsFloats(comparison.longitudes);
    for (const std::size_t index : maps) {
        const formats::IonexMap& map = file.maps[index];
        const formats::UtcTime epoch = formats::EpochTime(map);
        const ModelTime time = ModelTimeOf(epoch);
        MapComparison mapComparison;
        mapComparison.epoch = map.epoch;
        mapComparison.ut = formats::UtHours(epoch);
        mapComparison.f107 = f107(time);
        mapComparison.observed = RowsOfMap(file, map.tec, rows);
        if (file.HasRms()) mapComparison.observedRms = RowsOfMap(file, map.rms, rows);
        grids.push_back(mapComparison.f107.VariesWithPlace()
                            ? nullptr
                            : &evaluators.For(time, mapComparison.f107.value));
        times.push_back(time);
        comparison.maps.push_back(std::move(mapComparison));
    }
    RunJobs(comparison.maps.size(), threads, [&](std::size_t i) {
        const ModelTime& time = times[i];
        const std::vector<long double> tec =
            grids[i] != nullptr
                ? grids[i]->EvaluateAt(time.ut, 1)
                : PointByPointMap(coefficients, latitudes, longitudes, time.month, time.day,
                                  time.ut,
                                  NodeF107(comparison.maps[i].f107, latitudes, longitudes, 1), 1);
        comparison.maps[i].model.assign(tec.begin(), tec.end());
    });

    comparison.missing = MissingNodes(comparison);
    if (comparison.missing == comparison.maps.size() * rows.size() * comparison.columns.size())
        throw Exception("IONEX file '" + file.name +
                        "' has no observed value at the nodes selected (every one is 9999)");
    return comparison;
}

}  // namespace orvane::cli
