// The TEC of `orvane map` a band of rows at a time, so that a map is written or drawn as it is
// made, its bands on every thread, and a fine map is never held whole. The values are bit for
// bit those of the whole map: the grid evaluator's for one F10.7 over the map, EvaluateTec's at
// each node for an F10.7 that varies with the place (cli/place_f107_maps.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "cli/f107_options.h"
#include "model/coefficients.h"

namespace orvane::cli {

// The second map of a difference map: the first at another UT, or another F10.7 (one value over
// the map), or both.
struct MapDifference {
    float ut = 0;
    std::optional<float> f107;  // none: the first map's F10.7
};

class MapBands {
public:
    // The map at `ut` and `f107`, less the map of `minus` when given, on the grid of `latitudes`
    // x `longitudes` at one month and day. Raises as the grid evaluator does for inputs outside
    // the model's range; `threads` bounds the threads that form the evaluator's factors.
    MapBands(const CoefficientSet& coefficients, std::vector<float> latitudes,
             std::vector<float> longitudes, int32_t month, int32_t day, float ut,
             const F107Choice& f107, const std::optional<MapDifference>& minus, unsigned threads);
    ~MapBands();
    MapBands(const MapBands&) = delete;
    MapBands& operator=(const MapBands&) = delete;

    const std::vector<float>& Latitudes() const { return latitudes_; }
    const std::vector<float>& Longitudes() const { return longitudes_; }

    // Bands of whole tiles of the grid evaluator, each of a millisecond's work or more.
    std::size_t Count() const { return (latitudes_.size() + bandRows_ - 1) / bandRows_; }
    std::size_t FirstRow(std::size_t band) const { return band * bandRows_; }
    std::size_t RowCount(std::size_t band) const;

    // The band's TEC in TECU (a difference map's: map - minus), row by row, each row over the
    // longitudes, into `tec`, which is resized to hold it. EOverflow or Exception as the model
    // raises them at the band's nodes. Bands are independent: any thread, any order.
    void Evaluate(std::size_t band, std::vector<long double>& tec) const;

private:
    class Moment;

    const CoefficientSet& coefficients_;
    std::vector<float> latitudes_;
    std::vector<float> longitudes_;
    int32_t month_, day_;
    std::size_t bandRows_;
    std::unique_ptr<const Moment> map_;
    std::unique_ptr<const Moment> minus_;  // null for a map that is no difference
};

}  // namespace orvane::cli
