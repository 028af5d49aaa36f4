// TEC over a latitude x longitude grid for one date and F10.7, at one or more universal times.
//
// Every value is bit for bit the long double that EvaluateTec gives at that point: the same
// single-precision stores and the same 120 additions in the same order, each through StoreSingle,
// and EOverflow where a store exceeds the single-precision range. What does not change across the
// grid is formed once, when the evaluator is made: the season profiles and flux factors, the
// latitude profiles of every row and the longitude profiles of every column. For each epoch come
// the UT profiles and the products ((Uv * Sv) * Lv) * Fv of every row and term. The work runs on
// the program's pool (RunJobs); the result does not depend on the thread count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/coefficients.h"
#include "model/tec_model.h"
#include "platform/thread_pool.h"

namespace orvane {

// Called as the work goes on with the pieces of work done so far and their total.
using GridProgress = JobProgress;

class TecGridEvaluator {
public:
    // Locates every latitude and longitude of the grid (LocateInputs, which raises Exception for a
    // longitude or date outside the model's range) and forms the factors that do not depend on UT.
    // A flux factor beyond the single-precision range raises EOverflow, as in EvaluateTec.
    // `threads` as for EvaluateAt.
    TecGridEvaluator(const CoefficientSet& coefficients, std::vector<float> latitudes,
                     std::vector<float> longitudes, int32_t month, int32_t day, float f107,
                     unsigned threads = 0);

    const std::vector<float>& Latitudes() const { return latitudes_; }
    const std::vector<float>& Longitudes() const { return longitudes_; }
    std::size_t PointCount() const { return latitudes_.size() * longitudes_.size(); }

    // TEC in TECU at universal time `ut` for every grid point, row by row (latitudes), each row
    // column by column (longitudes). A UT outside the model's range raises Exception; a term sum
    // beyond the single-precision range at any point raises EOverflow. `threads` 0 (or more
    // than there are cores) uses every core.
    std::vector<long double> EvaluateAt(float ut, unsigned threads = 0,
                                        const GridProgress& progress = {}) const;

    // One map's work in independent parts, each writing only its own points of the map.
    // EvaluateAt runs them on RunJobs; they are public so that a benchmark can run the very same
    // parts on another scheduler.
    class MapParts {
    public:
        std::size_t Count() const { return count_; }
        // Writes part `part` (< Count()) of the map of PointCount() values at `map`.
        void Evaluate(std::size_t part, long double* map) const;

    private:
        friend class TecGridEvaluator;
        MapParts(const TecGridEvaluator& grid, std::vector<long double> epochProducts);
        const TecGridEvaluator* grid_;
        std::vector<long double> epochProducts_;  // EpochProductsAt the map's time
        std::size_t count_;
    };

    // The map at universal time `ut`, cut into independent jobs; a UT outside the model's range
    // raises Exception. Valid while the evaluator lives.
    MapParts PartsAt(float ut) const;

    // One map a tile of rows at a time, for a caller that uses each row as it comes (written out
    // or drawn), so that a fine map is never held whole: what the whole map shares is formed
    // here, what a tile's rows need when the tile is evaluated. Tiles are independent and may be
    // evaluated on several threads at once.
    class RowTiles {
    public:
        // Tiles of kTileRows latitudes from the first; the last one may hold fewer.
        std::size_t Count() const;
        std::size_t RowCount(std::size_t tile) const;
        // Writes the RowCount(tile) rows of tile `tile`, each Longitudes().size() values, to
        // `rows`: the values of EvaluateAt at those rows. EOverflow as for EvaluateAt.
        void Evaluate(std::size_t tile, long double* rows) const;

    private:
        friend class TecGridEvaluator;
        RowTiles(const TecGridEvaluator& grid, float ut);
        const TecGridEvaluator* grid_;
        std::array<long double, kUtTerms * kSeasonTerms> utSeason_;  // UtSeasonProductsAt(ut)
    };

    // The row tiles of the map at universal time `ut`; a UT outside the model's range raises
    // Exception. Valid while the evaluator lives.
    RowTiles RowTilesAt(float ut) const;

    // The points whose 120-term sums run side by side: tiles of kTileRows latitudes by
    // kTileColumns longitudes. A longitude profile, once loaded, serves every row of the tile.
    static constexpr std::size_t kTileRows = 6;
    static constexpr std::size_t kTileColumns = 16;

private:
    // Products of the UT and season profiles, one per (u, s), for one epoch.
    using UtSeasonProducts = std::array<long double, kUtTerms * kSeasonTerms>;

    // The longitude profiles of the columns of one block.
    void FormLongitudeBlock(std::size_t block, const std::vector<GridPosition>& columnPositions);
    // Uv * Sv of every (u, s) at time `ut`.
    UtSeasonProducts UtSeasonProductsAt(float ut) const;
    // ((Uv * Sv) * Lv) * Fv of the rows of one tile and every term: term by term, the tile's rows
    // side by side, rows past the last one zero. kTerms * kTileRows values at `products`.
    void FormTileProducts(const UtSeasonProducts& utSeason, std::size_t rowTile,
                          long double* products) const;
    // The products of FormTileProducts for every row tile, one after the other.
    std::vector<long double> EpochProductsAt(float ut) const;
    std::size_t RowTileCount() const;
    std::size_t ColumnChunkCount() const;
    // Evaluates the tiles of one row tile (its products at `tileProducts`) and one chunk of
    // columns into `tileRows`, the map's rows from the row tile's first.
    void EvaluatePart(const long double* tileProducts, std::size_t rowTile, std::size_t chunk,
                      long double* tileRows) const;

    const CoefficientSet coefficients_;
    std::vector<float> latitudes_;
    std::vector<float> longitudes_;
    int32_t month_;
    int32_t day_;
    float f107_;
    std::array<float, kUtTerms * kSeasonTerms> seasonProfiles_{};  // Sv per (u, s)
    std::array<float, kTermCount> fluxFactors_{};                  // Fv per term
    std::vector<float> latitudeProfiles_;                          // Lv per row and (u, s, l)
    // Longitude profiles Gv in blocks of kTileColumns columns: block, term, column in block.
    std::vector<long double> longitudeProfiles_;
    std::size_t columnBlocks_ = 0;
};

}  // namespace orvane
