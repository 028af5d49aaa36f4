#include "formats/ionex_interpolation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/exceptions.h"
#include "platform/number_format.h"

namespace orvane::formats {

namespace {

using Outcome = IonexValue::Outcome;

constexpr double kNodeTolerance = 1e-9;  // in steps: a place this close to a node is on it
constexpr double kFullCircle = 360.0;
constexpr long double kSecondsPerDay = 86400.0L;

// A place on an axis: between node `index` and node `next`, `fraction` of the way.
struct AxisPlace {
    std::size_t index = 0, next = 0;
    double fraction = 0;
};

// The place of a latitude on the rows; nothing beyond the first or last.
std::optional<AxisPlace> LatitudePlace(const IonexAxis& axis, double latitude) {
    if (!(std::fabs(axis.step) > 0)) return std::nullopt;
    const std::size_t count = axis.NodeCount();
    const double last = static_cast<double>(count - 1);
    double t = (latitude - axis.first) / axis.step;
    if (!(t >= -kNodeTolerance && t <= last + kNodeTolerance)) return std::nullopt;
    t = std::clamp(t, 0.0, last);
    const std::size_t index = std::min(static_cast<std::size_t>(t), count > 1 ? count - 2 : 0);
    return AxisPlace{index, std::min(index + 1, count - 1), t - static_cast<double>(index)};
}

// The place of a longitude, any number of turns away, on the columns. Where the nodes go round
// the Earth the cell from the last node to the first closes the circle.
std::optional<AxisPlace> LongitudePlace(const IonexAxis& axis, double longitude) {
    const std::size_t count = axis.NodeCount();
    const double last = static_cast<double>(count - 1);
    const double step = std::fabs(axis.step);
    if (!(step > 0) || !std::isfinite(longitude)) return std::nullopt;
    double east = std::fmod((longitude - axis.first) * (axis.step > 0 ? 1 : -1), kFullCircle);
    if (east < 0) east += kFullCircle;
    if (east >= kFullCircle) east -= kFullCircle;
    double t = east / step;
    if (t > last + kNodeTolerance) {
        const double gap = kFullCircle - last * step;  // from the last node round to the first
        if (gap <= step * (1 + kNodeTolerance))
            return AxisPlace{count - 1, 0, std::min((east - last * step) / gap, 1.0)};
        if ((kFullCircle - east) / step > kNodeTolerance) return std::nullopt;
        t = 0;  // just short of the first node, a full turn on
    }
    t = std::min(t, last);
    const std::size_t index = std::min(static_cast<std::size_t>(t), count > 1 ? count - 2 : 0);
    return AxisPlace{index, std::min(index + 1, count - 1), t - static_cast<double>(index)};
}

// The four nodes of a cell and their bilinear weights.
struct Cell {
    std::array<std::size_t, 4> node{};
    std::array<double, 4> weight{};
};

// A sum of values of the cell's nodes, or nothing if a node of nonzero weight has none.
std::optional<double> CellSum(const Cell& cell, const std::vector<double>& values) {
    double sum = 0;
    for (std::size_t k = 0; k < cell.node.size(); ++k) {
        if (cell.weight[k] == 0) continue;
        const double value = values[cell.node[k]];
        if (std::isnan(value)) return std::nullopt;
        sum += cell.weight[k] * value;
    }
    return sum;
}

IonexValue Miss(Outcome outcome) {
    IonexValue value;
    value.outcome = outcome;
    return value;
}

// The seconds since 1970 of each map's epoch.
long double EpochSeconds(const IonexMap& map) {
    return static_cast<long double>(SecondsSince1970(map.epoch));
}

std::string Degrees(double value) {
    return GeneralText(value);
}

std::string MomentText(const UtcTime& time) {
    std::string text = time.time.Text();
    if (time.secondFraction > 0) {
        text += FixedText(time.secondFraction, 6).substr(1);
    }
    return text;
}

}  // namespace

std::string_view IonexOutcomeText(Outcome outcome) {
    switch (outcome) {
        case Outcome::kValue:
            return "";
        case Outcome::kOutsideLatitudes:
            return "outside the latitudes of the maps";
        case Outcome::kOutsideLongitudes:
            return "outside the longitudes of the maps";
        case Outcome::kOutsideTimes:
            return "outside the times of the maps";
        case Outcome::kMissing:
            return "a node around it has no value (9999)";
    }
    return "";
}

IonexValue IonexMapValue(const IonexFile& file, std::size_t map, double latitude,
                         double longitude) {
    const IonexFileHeader& header = file.header;
    const std::optional<AxisPlace> row = LatitudePlace(header.latitude, latitude);
    if (!row) return Miss(Outcome::kOutsideLatitudes);
    const std::optional<AxisPlace> column = LongitudePlace(header.longitude, longitude);
    if (!column) return Miss(Outcome::kOutsideLongitudes);
    const double p = column->fraction, q = row->fraction;
    Cell cell;
    cell.node = {file.NodeIndex(row->index, column->index),
                 file.NodeIndex(row->next, column->index), file.NodeIndex(row->index, column->next),
                 file.NodeIndex(row->next, column->next)};
    cell.weight = {(1 - q) * (1 - p), q * (1 - p), (1 - q) * p, q * p};
    const IonexMap& grid = file.maps.at(map);
    const std::size_t nodes = file.Rows() * file.Columns();
    if (grid.tec.size() != nodes || (!grid.rms.empty() && grid.rms.size() != nodes))
        throw Exception("IONEX map " + std::to_string(map + 1) + " of '" + file.name +
                        "' does not hold one value for each node of its grid");
    const std::optional<double> tec = CellSum(cell, grid.tec);
    if (!tec) return Miss(Outcome::kMissing);
    IonexValue value;
    value.tec = *tec;
    if (!grid.rms.empty()) value.rms = CellSum(cell, grid.rms);
    return value;
}

IonexValue IonexValueAt(const IonexFile& file, const UtcTime& time, double latitude,
                        double longitude, IonexTimeInterpolation interpolation) {
    const std::vector<IonexMap>& maps = file.maps;
    const long double t = SecondsSince1970(time);
    if (maps.empty() || !(t >= EpochSeconds(maps.front()) && t <= EpochSeconds(maps.back())))
        return Miss(Outcome::kOutsideTimes);
    // The first map after the moment, and the one before it.
    const auto after = std::upper_bound(
        maps.begin(), maps.end(), t,
        [](long double moment, const IonexMap& map) { return moment < EpochSeconds(map); });
    const std::size_t before = static_cast<std::size_t>(after - maps.begin()) - 1;
    const bool single = after == maps.end() || t == EpochSeconds(maps[before]);
    auto mapValue = [&](std::size_t index) {
        double place = longitude;
        if (interpolation == IonexTimeInterpolation::kSunFixed) {
            const long double sinceEpoch = t - EpochSeconds(maps[index]);
            place = static_cast<double>(static_cast<long double>(longitude) +
                                        kFullCircle * sinceEpoch / kSecondsPerDay);
        }
        return IonexMapValue(file, index, latitude, place);
    };
    const IonexValue first = mapValue(before);
    if (single || !first.HasValue()) return first;
    const IonexValue second = mapValue(before + 1);
    if (!second.HasValue()) return second;
    const double a =
        static_cast<double>((t - EpochSeconds(maps[before])) /
                            (EpochSeconds(maps[before + 1]) - EpochSeconds(maps[before])));
    IonexValue value;
    value.tec = first.tec * (1 - a) + second.tec * a;
    if (first.rms && second.rms) value.rms = *first.rms * (1 - a) + *second.rms * a;
    return value;
}

double IonexTecAt(const IonexFile& file, const UtcTime& time, double latitude, double longitude,
                  IonexTimeInterpolation interpolation) {
    const IonexValue value = IonexValueAt(file, time, latitude, longitude, interpolation);
    if (value.HasValue()) return value.tec;
    const IonexFileHeader& header = file.header;
    std::string reason(IonexOutcomeText(value.outcome));
    switch (value.outcome) {
        case Outcome::kOutsideLatitudes:
            reason += " (" + Degrees(header.latitude.first) + " to " +
                      Degrees(header.latitude.last) + ")";
            break;
        case Outcome::kOutsideLongitudes:
            reason += " (" + Degrees(header.longitude.first) + " to " +
                      Degrees(header.longitude.last) + ")";
            break;
        case Outcome::kOutsideTimes:
            if (!file.maps.empty())
                reason += " (" + file.maps.front().epoch.Text() + " to " +
                          file.maps.back().epoch.Text() + ")";
            break;
        default:
            break;
    }
    throw Exception("IONEX file '" + file.name + "' has no TEC at latitude " + Degrees(latitude) +
                    ", longitude " + Degrees(longitude) + " at " + MomentText(time) + ": " +
                    reason);
}

}  // namespace orvane::formats
