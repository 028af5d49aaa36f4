// The TEC maps of one day of `orvane ionex`: the instant each map stands for, and the model at
// every node of the IONEX grid at that instant and its F10.7.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "cli/f107_options.h"
#include "formats/calendar_date.h"
#include "formats/ionex_header.h"
#include "formats/model_time.h"
#include "model/coefficients.h"
#include "model/tec_grid.h"

namespace orvane::cli {

// The usual global grid: latitude 87.5 to -87.5 by 2.5 degrees, longitude -180 to 180 by 5.
extern const formats::IonexAxis kIonexLatitudes;
extern const formats::IonexAxis kIonexLongitudes;
inline constexpr int kSecondsPerDay = 86400;

// A day to write: its date, the F10.7 of each map and its file.
struct IonexDay {
    formats::CalendarDate date;
    std::vector<F107Choice> maps;  // the F10.7 of each map
    std::string output;            // empty: standard output
};

// The instant that map `map` of `date` stands for: UT map * interval of the day, and the last
// map, 24:00, as 00:00 of the next day with that day's month and day, so that it is the first
// map of the next day's file.
formats::ModelTime MapMoment(const formats::CalendarDate& date, int map, int interval);

// A map of a day: TEC at every node, and the F10.7 it was computed with.
struct DayMap {
    std::vector<long double> tec;
    float f107 = 0;                                // of every node, unless nodeF107 is given
    const std::vector<float>* nodeF107 = nullptr;  // each node's (a latitude form's values)
    bool effective = false;                        // an effective F10.7, fitted to observations

    float F107At(std::size_t node) const { return nodeF107 ? (*nodeF107)[node] : f107; }
};

// The maps of a day, each at its own F10.7. What maps share is made once, when DayMaps is made:
// a grid evaluator for each date and F10.7 among them, and for values that depend on the place
// the F10.7 of every node for each row of the file and date (evaluated point by point). Map() is
// then safe to call from several threads at once.
class DayMaps {
public:
    DayMaps(const IonexDay& day, int interval, const CoefficientSet& coefficients,
            unsigned threads);

    // The map `map` of the day on up to `threads` threads. What could not be made for it
    // (an evaluator whose flux factor overflows, inputs outside the model) is raised here, by
    // the first map that needs it, as when the maps are made one after another.
    DayMap Map(int map, unsigned threads) const;

    const std::vector<float>& Latitudes() const { return latitudes_; }
    const std::vector<float>& Longitudes() const { return longitudes_; }

private:
    // What one map is computed from; maps that share it point to the same one.
    struct Source {
        std::shared_ptr<const TecGridEvaluator> grid;
        std::shared_ptr<const std::vector<float>> nodeF107;
        std::exception_ptr error;
    };
    Source MakeSource(int map, unsigned threads) const;

    const IonexDay& day_;
    int interval_;
    const CoefficientSet& coefficients_;
    std::vector<float> latitudes_, longitudes_;
    std::vector<Source> sources_;  // one per map
};

// The one-sigma uncertainty of every node of a map (model/tec_uncertainty.h), with the smaller
// floor of an effective F10.7.
std::vector<long double> SigmaMap(const DayMap& map);

}  // namespace orvane::cli
