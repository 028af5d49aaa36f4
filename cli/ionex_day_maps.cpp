#include "cli/ionex_day_maps.h"

#include <chrono>
#include <cstdint>
#include <optional>

#include "cli/place_f107_maps.h"
#include "model/tec_uncertainty.h"

namespace orvane::cli {

using formats::CalendarDate;
using formats::IonexAxis;
using formats::ModelTime;

const IonexAxis kIonexLatitudes{87.5, -87.5, -2.5};
const IonexAxis kIonexLongitudes{-180.0, 180.0, 5.0};

namespace {

float MapUt(int map, int interval) {
    return static_cast<float>(static_cast<long double>(map) * interval / 3600.0L);
}

std::vector<float> Nodes(const IonexAxis& axis) {
    std::vector<float> nodes;
    for (std::size_t i = 0; i < axis.NodeCount(); ++i)
        nodes.push_back(static_cast<float>(axis.Node(i)));
    return nodes;
}

// Maps with the same key share what they are computed from: the grid evaluator depends on the
// date and F10.7, a latitude form's node values on the file's row and, through the field, the
// date.
struct SourceKey {
    bool variesWithPlace = false;
    int32_t month = 0, day = 0;
    float f107 = 0;
    std::size_t row = 0;
    std::chrono::sys_days date{};
    bool operator==(const SourceKey&) const = default;
};

SourceKey KeyOf(const F107Choice& choice, const ModelTime& at) {
    if (choice.VariesWithPlace())
        return {true, 0, 0, 0, choice.effective->lookup.row, choice.effective->date.Days()};
    return {false, at.month, at.day, choice.value, 0, {}};
}

}  // namespace

ModelTime MapMoment(const CalendarDate& date, int map, int interval) {
    if (static_cast<long long>(map) * interval < kSecondsPerDay)
        return {date.month, date.day, MapUt(map, interval), date};
    const CalendarDate next = formats::DateOf(date.Days() + std::chrono::days(1));
    return {next.month, next.day, 0.0f, next};
}

DayMaps::DayMaps(const IonexDay& day, int interval, const CoefficientSet& coefficients,
                 unsigned threads)
    : day_(day),
      interval_(interval),
      coefficients_(coefficients),
      latitudes_(Nodes(kIonexLatitudes)),
      longitudes_(Nodes(kIonexLongitudes)) {
    std::optional<SourceKey> previous;
    for (int map = 0; map < static_cast<int>(day.maps.size()); ++map) {
        const SourceKey key =
            KeyOf(day.maps[static_cast<std::size_t>(map)], MapMoment(day.date, map, interval));
        sources_.push_back(previous == key ? sources_.back() : MakeSource(map, threads));
        previous = key;
    }
}

DayMaps::Source DayMaps::MakeSource(int map, unsigned threads) const {
    const F107Choice& choice = day_.maps[static_cast<std::size_t>(map)];
    const ModelTime at = MapMoment(day_.date, map, interval_);
    Source source;
    try {
        if (choice.VariesWithPlace())
            source.nodeF107 = std::make_shared<const std::vector<float>>(
                NodeF107(choice, latitudes_, longitudes_, threads));
        else
            source.grid = std::make_shared<const TecGridEvaluator>(
                coefficients_, latitudes_, longitudes_, at.month, at.day, choice.value, threads);
    } catch (...) {
        source.error = std::current_exception();
    }
    return source;
}

DayMap DayMaps::Map(int map, unsigned threads) const {
    const Source& source = sources_.at(static_cast<std::size_t>(map));
    if (source.error) std::rethrow_exception(source.error);
    const F107Choice& choice = day_.maps[static_cast<std::size_t>(map)];
    const ModelTime at = MapMoment(day_.date, map, interval_);
    DayMap result;
    result.f107 = choice.value;
    result.effective = choice.effective.has_value();
    if (source.nodeF107) {
        result.nodeF107 = source.nodeF107.get();
        result.tec = PointByPointMap(coefficients_, latitudes_, longitudes_, at.month, at.day,
                                     at.ut, *source.nodeF107, threads);
        return result;
    }
    result.tec = source.grid->EvaluateAt(at.ut, threads);
    return result;
}

std::vector<long double> SigmaMap(const DayMap& map) {
    const std::size_t columns = kIonexLongitudes.NodeCount();
    std::vector<long double> sigma(map.tec.size());
    for (std::size_t i = 0; i < map.tec.size(); ++i)
        sigma[i] =
            TecSigma(map.tec[i], map.F107At(i), kIonexLatitudes.Node(i / columns), map.effective);
    return sigma;
}

}  // namespace orvane::cli
