#include "cli/map_bands.h"

#include <algorithm>
#include <span>
#include <utility>

#include "cli/place_f107_maps.h"
#include "model/tec_grid.h"

namespace orvane::cli {

namespace {

// A band is at least this many nodes (and whole tiles of rows): at about 0.2 µs a node to
// evaluate and format, half a millisecond or more, hundreds of times what handing a band on
// costs, while a 1-degree map still gives 31 bands to spread over the threads.
constexpr std::size_t kMinBandNodes = 2048;

std::size_t BandRows(std::size_t columns) {
    const std::size_t tileNodes = TecGridEvaluator::kTileRows * std::max<std::size_t>(columns, 1);
    return TecGridEvaluator::kTileRows * ((kMinBandNodes + tileNodes - 1) / tileNodes);
}

}  // namespace

// One map of the command at its UT: the grid evaluator's row tiles for one F10.7 over the map
// (the evaluator shared with the other map where both have the same F10.7), else EvaluateTec at
// each node with the nodes' own F10.7.
class MapBands::Moment {
public:
    Moment(std::shared_ptr<const TecGridEvaluator> grid, float ut)
        : grid_(std::move(grid)), tiles_(grid_->RowTilesAt(ut)), ut_(ut) {}
    Moment(const F107Choice& f107, float ut) : f107_(f107), ut_(ut) {}

    const std::shared_ptr<const TecGridEvaluator>& Grid() const { return grid_; }

    // The rows from `firstRow` into `tec`; `nodeF107` holds the F10.7 of their nodes, formed
    // here when empty, for a map evaluated node by node.
    void Evaluate(const MapBands& bands, std::size_t firstRow, std::size_t rowCount,
                  long double* tec, std::vector<float>& nodeF107) const {
        const std::size_t columns = bands.longitudes_.size();
        if (tiles_) {
            constexpr std::size_t kTileRows = TecGridEvaluator::kTileRows;
            for (std::size_t row = 0; row < rowCount; row += kTileRows)
                tiles_->Evaluate((firstRow + row) / kTileRows, tec + row * columns);
            return;
        }
        const std::span<const float> latitudes(bands.latitudes_.data() + firstRow, rowCount);
        if (nodeF107.empty()) {
            nodeF107.resize(rowCount * columns);
            for (std::size_t row = 0; row < rowCount; ++row)
                NodeF107Row(*f107_, latitudes[row], bands.longitudes_, &nodeF107[row * columns]);
        }
        for (std::size_t row = 0; row < rowCount; ++row)
            PointByPointRow(bands.coefficients_, latitudes[row], bands.longitudes_, bands.month_,
                            bands.day_, ut_, &nodeF107[row * columns], tec + row * columns);
    }

private:
    std::shared_ptr<const TecGridEvaluator> grid_;
    std::optional<TecGridEvaluator::RowTiles> tiles_;
    std::optional<F107Choice> f107_;
    float ut_;
};

MapBands::MapBands(const CoefficientSet& coefficients, std::vector<float> latitudes,
                   std::vector<float> longitudes, int32_t month, int32_t day, float ut,
                   const F107Choice& f107, const std::optional<MapDifference>& minus,
                   unsigned threads)
    : coefficients_(coefficients),
      latitudes_(std::move(latitudes)),
      longitudes_(std::move(longitudes)),
      month_(month),
      day_(day),
      bandRows_(BandRows(longitudes_.size())) {
    const auto gridAt = [&](float value) {
        return std::make_shared<const TecGridEvaluator>(coefficients_, latitudes_, longitudes_,
                                                        month_, day_, value, threads);
    };
    if (f107.VariesWithPlace())
        map_ = std::make_unique<const Moment>(f107, ut);
    else
        map_ = std::make_unique<const Moment>(gridAt(f107.value), ut);
    if (!minus) return;
    if (!minus->f107)  // the same F10.7: the same evaluator, or the same nodes' F10.7
        minus_ = map_->Grid() ? std::make_unique<const Moment>(map_->Grid(), minus->ut)
                              : std::make_unique<const Moment>(f107, minus->ut);
    else
        minus_ = std::make_unique<const Moment>(gridAt(*minus->f107), minus->ut);
}

MapBands::~MapBands() = default;

std::size_t MapBands::RowCount(std::size_t band) const {
    return std::min(bandRows_, latitudes_.size() - FirstRow(band));
}

void MapBands::Evaluate(std::size_t band, std::vector<long double>& tec) const {
    const std::size_t firstRow = FirstRow(band), rowCount = RowCount(band);
    tec.resize(rowCount * longitudes_.size());
    std::vector<float> nodeF107;  // shared by both maps, where both need it
    map_->Evaluate(*this, firstRow, rowCount, tec.data(), nodeF107);
    if (!minus_) return;
    std::vector<long double> subtrahend(tec.size());
    minus_->Evaluate(*this, firstRow, rowCount, subtrahend.data(), nodeF107);
    for (std::size_t i = 0; i < tec.size(); ++i) tec[i] -= subtrahend[i];
}

}  // namespace orvane::cli
