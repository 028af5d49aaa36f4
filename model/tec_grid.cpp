// The grid evaluator: the arithmetic of EvaluateTec, with each factor formed once for all the
// points that share it, and the 120-term sums of a tile of neighbouring points run side by side:
// each sum is a chain of 120 dependent single-precision stores, and independent chains overlap in
// the pipeline. Work is split into parts of one row tile by a chunk of columns, so that all cores
// get an even share even of a small grid.
#include "model/tec_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "model/interpolation.h"
#include "platform/float_store.h"
#include "platform/thread_pool.h"

namespace orvane {

namespace {

using interpolation::FluxFactor;
using interpolation::kLastLatitudeNode;
using interpolation::kLastUtNode;
using interpolation::Profile;
using interpolation::TermProduct;
using interpolation::UtSeasonProduct;

constexpr std::size_t kTerms = kTermCount;
constexpr std::size_t kLatitudeProfiles = kUtTerms * kSeasonTerms * kLatitudeTerms;

constexpr std::size_t UtSeasonIndex(int u, int s) {
    return static_cast<std::size_t>(u * kSeasonTerms + s);
}
constexpr std::size_t LatitudeIndex(int u, int s, int l) {
    return UtSeasonIndex(u, s) * kLatitudeTerms + l;
}
constexpr std::size_t TermIndex(int u, int s, int l, int g) {
    return LatitudeIndex(u, s, l) * kLongitudeTerms + g;
}

// LocateInputs places all inputs at once; the grid needs one axis at a time, so the other inputs
// are set to values inside the model's range and their positions are not used.
LocatedInputs Locate(float latitude, float longitude, float ut, float f107, int32_t month,
                     int32_t day) {
    return LocateInputs(ModelInputs{latitude, longitude, ut, f107, month, day});
}
constexpr float kAnyLatitude = 0.0f;
constexpr float kAnyLongitude = 0.0f;
constexpr float kAnyUt = 1.0f;

constexpr std::size_t kTileRows = TecGridEvaluator::kTileRows;
constexpr std::size_t kTileColumns = TecGridEvaluator::kTileColumns;
// Column blocks per part of the work: 32 columns.
constexpr std::size_t kChunkBlocks = 2;

static_assert(kTileRows == 6 && kTileColumns == 16 && sizeof(long double) == 16,
              "the x87 code below is written for 6 x 16 tiles of 16-byte long doubles");

// The sums of a tile, column by column.
using TileSums = std::array<float, kTileRows * kTileColumns>;

// The x87 steps of one sum: sum = g * p + sum with p in st(P), g in st(0) kept (a copy is
// multiplied) or used up (the tile's last row), rounded to single by "fstps" in place.
// clang-format off
#define ORVANE_ADD_TERM(P, SUM)   \
    "fld %%st(0)\n\t"             \
    "fmul %%st(" #P "), %%st\n\t" \
    "fadds " #SUM "(%[sums])\n\t" \
    "fstps " #SUM "(%[sums])\n\t"
#define ORVANE_ADD_LAST_TERM(P, SUM) \
    "fmul %%st(" #P "), %%st\n\t"    \
    "fadds " #SUM "(%[sums])\n\t"    \
    "fstps " #SUM "(%[sums])\n\t"
// One column: its g (at byte G of the term's profiles) times the six rows' p, into the sums at
// bytes S0 ... S5.
#define ORVANE_ADD_COLUMN(G, S0, S1, S2, S3, S4, S5)                       \
    "fldt " #G "(%[g])\n\t"                                                \
    ORVANE_ADD_TERM(2, S0) ORVANE_ADD_TERM(3, S1) ORVANE_ADD_TERM(4, S2) \
    ORVANE_ADD_TERM(5, S3) ORVANE_ADD_TERM(6, S4) ORVANE_ADD_LAST_TERM(6, S5)
// clang-format on

// One term of every sum of a tile: sum = StoreSingle(g * p + sum) for the six rows' products p
// and the sixteen columns' longitude profiles g, in x87 code that keeps the six p in registers:
// the product and the addition round to extended precision and "fstps" to single, as
// StoreSingle does. The caller checks the stores (CheckSingleStores).
void AddTileTerm(const long double* p, const long double* g, TileSums& sums) {
    // clang-format off
    asm("fldt 80(%[p])\n\t"
        "fldt 64(%[p])\n\t"
        "fldt 48(%[p])\n\t"
        "fldt 32(%[p])\n\t"
        "fldt 16(%[p])\n\t"
        "fldt (%[p])\n\t"  // st(0) ... st(5): p of rows 0 ... 5
        ORVANE_ADD_COLUMN(0, 0, 4, 8, 12, 16, 20)
        ORVANE_ADD_COLUMN(16, 24, 28, 32, 36, 40, 44)
        ORVANE_ADD_COLUMN(32, 48, 52, 56, 60, 64, 68)
        ORVANE_ADD_COLUMN(48, 72, 76, 80, 84, 88, 92)
        ORVANE_ADD_COLUMN(64, 96, 100, 104, 108, 112, 116)
        ORVANE_ADD_COLUMN(80, 120, 124, 128, 132, 136, 140)
        ORVANE_ADD_COLUMN(96, 144, 148, 152, 156, 160, 164)
        ORVANE_ADD_COLUMN(112, 168, 172, 176, 180, 184, 188)
        ORVANE_ADD_COLUMN(128, 192, 196, 200, 204, 208, 212)
        ORVANE_ADD_COLUMN(144, 216, 220, 224, 228, 232, 236)
        ORVANE_ADD_COLUMN(160, 240, 244, 248, 252, 256, 260)
        ORVANE_ADD_COLUMN(176, 264, 268, 272, 276, 280, 284)
        ORVANE_ADD_COLUMN(192, 288, 292, 296, 300, 304, 308)
        ORVANE_ADD_COLUMN(208, 312, 316, 320, 324, 328, 332)
        ORVANE_ADD_COLUMN(224, 336, 340, 344, 348, 352, 356)
        ORVANE_ADD_COLUMN(240, 360, 364, 368, 372, 376, 380)
        "fstp %%st(0)\n\t"
        "fstp %%st(0)\n\t"
        "fstp %%st(0)\n\t"
        "fstp %%st(0)\n\t"
        "fstp %%st(0)\n\t"
        "fstp %%st(0)"
        : "+m"(sums)
        : [p] "r"(p), [g] "r"(g), [sums] "r"(sums.data()),
          "m"(*reinterpret_cast<const long double(*)[kTileRows]>(p)),
          "m"(*reinterpret_cast<const long double(*)[kTileColumns]>(g))
        : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
    // clang-format on
}
#undef ORVANE_ADD_COLUMN
#undef ORVANE_ADD_LAST_TERM
#undef ORVANE_ADD_TERM

// The 120 additions of every point of a tile, term by term: for each point those of EvaluateTec
// in its order. `products` holds the rows' products term by term, `gv` the columns' profiles.
// Every term is finite (a profile below 2^17 times a product of four floats), so a sum that
// overflowed stays infinite through the remaining additions: the final sums show every overflow
// of their chains, and EOverflow is raised before any of the tile's values is used.
TileSums SumTile(const long double* products, const long double* gv) {
    alignas(64) TileSums sums{};
    for (std::size_t t = 0; t < kTerms; ++t)
        AddTileTerm(products + t * kTileRows, gv + t * kTileColumns, sums);
    CheckSingleStores(sums.data(), sums.size());
    return sums;
}

}  // namespace

TecGridEvaluator::TecGridEvaluator(const CoefficientSet& coefficients, std::vector<float> latitudes,
                                   std::vector<float> longitudes, int32_t month, int32_t day,
                                   float f107, unsigned threads)
    : coefficients_(coefficients),
      latitudes_(std::move(latitudes)),
      longitudes_(std::move(longitudes)),
      month_(month),
      day_(day),
      f107_(f107) {
    const GridPosition season =
        Locate(kAnyLatitude, kAnyLongitude, kAnyUt, f107_, month_, day_).seasonPosition;
    std::vector<GridPosition> rowPositions;
    for (float latitude : latitudes_)
        rowPositions.push_back(
            Locate(latitude, kAnyLongitude, kAnyUt, f107_, month_, day_).latitudePosition);
    std::vector<GridPosition> columnPositions;
    for (float longitude : longitudes_)
        columnPositions.push_back(
            Locate(kAnyLatitude, longitude, kAnyUt, f107_, month_, day_).longitudePosition);

    const CoefficientSet& c = coefficients_;
    for (int u = 0; u < kUtTerms; ++u)
        for (int s = 0; s < kSeasonTerms; ++s) {
            seasonProfiles_[UtSeasonIndex(u, s)] =
                StoreSingle(Profile(c.SeasonTable[u][s], season));
            for (int l = 0; l < kLatitudeTerms; ++l)
                for (int g = 0; g < kLongitudeTerms; ++g) {
                    const auto& flux = c.FluxTable[u][s][l][g];
                    fluxFactors_[TermIndex(u, s, l, g)] =
                        StoreSingle(FluxFactor(flux[0], flux[1], f107_));
                }
        }

    latitudeProfiles_.resize(latitudes_.size() * kLatitudeProfiles);
    for (std::size_t row = 0; row < latitudes_.size(); ++row)
        for (int u = 0; u < kUtTerms; ++u)
            for (int s = 0; s < kSeasonTerms; ++s)
                for (int l = 0; l < kLatitudeTerms; ++l)
                    latitudeProfiles_[row * kLatitudeProfiles + LatitudeIndex(u, s, l)] =
                        StoreSingle(Profile(c.LatitudeTable[u][s][l], rowPositions[row],
                                            kLastLatitudeNode));

    // Columns past the last one in the final block get profile 0: their sums stay 0 and are
    // dropped. The blocks are formed on the pool: on one thread they cost about a tenth of a map.
    columnBlocks_ = (longitudes_.size() + kTileColumns - 1) / kTileColumns;
    longitudeProfiles_.assign(columnBlocks_ * kTerms * kTileColumns, 0.0L);
    RunJobs(columnBlocks_, threads,
            [&](std::size_t block) { FormLongitudeBlock(block, columnPositions); }, {});
}

void TecGridEvaluator::FormLongitudeBlock(std::size_t block,
                                          const std::vector<GridPosition>& columnPositions) {
    const CoefficientSet& c = coefficients_;
    long double* profiles = &longitudeProfiles_[block * kTerms * kTileColumns];
    const std::size_t firstColumn = block * kTileColumns;
    const std::size_t lastColumn = std::min(longitudes_.size(), firstColumn + kTileColumns);
    for (std::size_t column = firstColumn; column < lastColumn; ++column) {
        const std::size_t lane = column - firstColumn;
        for (int u = 0; u < kUtTerms; ++u)
            for (int s = 0; s < kSeasonTerms; ++s)
                for (int l = 0; l < kLatitudeTerms; ++l)
                    for (int g = 0; g < kLongitudeTerms; ++g)
                        profiles[TermIndex(u, s, l, g) * kTileColumns + lane] =
                            Profile(c.LongitudeTable[u][s][l][g], columnPositions[column]);
    }
}

TecGridEvaluator::UtSeasonProducts TecGridEvaluator::UtSeasonProductsAt(float ut) const {
    const GridPosition position =
        Locate(kAnyLatitude, kAnyLongitude, ut, f107_, month_, day_).utPosition;
    UtSeasonProducts utSeason{};
    for (int u = 0; u < kUtTerms; ++u) {
        const float uv = StoreSingle(Profile(coefficients_.UtTable[u], position, kLastUtNode));
        for (int s = 0; s < kSeasonTerms; ++s)
            utSeason[UtSeasonIndex(u, s)] =
                UtSeasonProduct(uv, seasonProfiles_[UtSeasonIndex(u, s)]);
    }
    return utSeason;
}

void TecGridEvaluator::FormTileProducts(const UtSeasonProducts& utSeason, std::size_t rowTile,
                                        long double* products) const {
    std::fill(products, products + kTerms * kTileRows, 0.0L);
    const std::size_t firstRow = rowTile * kTileRows;
    const std::size_t lastRow = std::min(latitudes_.size(), firstRow + kTileRows);
    for (std::size_t row = firstRow; row < lastRow; ++row) {
        const float* lv = &latitudeProfiles_[row * kLatitudeProfiles];
        long double* rowProducts = products + (row - firstRow);
        for (int u = 0; u < kUtTerms; ++u)
            for (int s = 0; s < kSeasonTerms; ++s)
                for (int l = 0; l < kLatitudeTerms; ++l)
                    for (int g = 0; g < kLongitudeTerms; ++g) {
                        const std::size_t t = TermIndex(u, s, l, g);
                        rowProducts[t * kTileRows] =
                            TermProduct(utSeason[UtSeasonIndex(u, s)], lv[LatitudeIndex(u, s, l)],
                                        fluxFactors_[t]);
                    }
    }
}

std::vector<long double> TecGridEvaluator::EpochProductsAt(float ut) const {
    const UtSeasonProducts utSeason = UtSeasonProductsAt(ut);
    std::vector<long double> epochProducts(RowTileCount() * kTileRows * kTerms);
    for (std::size_t tile = 0; tile < RowTileCount(); ++tile)
        FormTileProducts(utSeason, tile, &epochProducts[tile * kTerms * kTileRows]);
    return epochProducts;
}

std::size_t TecGridEvaluator::RowTileCount() const {
    return (latitudes_.size() + kTileRows - 1) / kTileRows;
}

std::size_t TecGridEvaluator::ColumnChunkCount() const {
    return (columnBlocks_ + kChunkBlocks - 1) / kChunkBlocks;
}

void TecGridEvaluator::EvaluatePart(const long double* tileProducts, std::size_t rowTile,
                                    std::size_t chunk, long double* tileRows) const {
    const std::size_t rows = latitudes_.size(), columns = longitudes_.size();
    const std::size_t rowCount = std::min(kTileRows, rows - rowTile * kTileRows);
    const std::size_t lastBlock = std::min(columnBlocks_, (chunk + 1) * kChunkBlocks);
    for (std::size_t block = chunk * kChunkBlocks; block < lastBlock; ++block) {
        const long double* gv = &longitudeProfiles_[block * kTerms * kTileColumns];
        const TileSums sums = SumTile(tileProducts, gv);
        const std::size_t firstColumn = block * kTileColumns;
        const std::size_t tileColumns = std::min(kTileColumns, columns - firstColumn);
        for (std::size_t r = 0; r < rowCount; ++r)
            for (std::size_t lane = 0; lane < tileColumns; ++lane)
                tileRows[r * columns + firstColumn + lane] =
                    ScaleTecSum(sums[lane * kTileRows + r]);
    }
}

TecGridEvaluator::MapParts::MapParts(const TecGridEvaluator& grid,
                                     std::vector<long double> epochProducts)
    : grid_(&grid),
      epochProducts_(std::move(epochProducts)),
      count_(grid.RowTileCount() * grid.ColumnChunkCount()) {}

// Parts in column-chunk order: consecutive parts share the same longitude profiles in cache.
void TecGridEvaluator::MapParts::Evaluate(std::size_t part, long double* map) const {
    const std::size_t rowTiles = grid_->RowTileCount();
    const std::size_t rowTile = part % rowTiles;
    grid_->EvaluatePart(&epochProducts_[rowTile * kTerms * kTileRows], rowTile, part / rowTiles,
                        map + rowTile * kTileRows * grid_->longitudes_.size());
}

TecGridEvaluator::MapParts TecGridEvaluator::PartsAt(float ut) const {
    return MapParts(*this, EpochProductsAt(ut));
}

TecGridEvaluator::RowTiles::RowTiles(const TecGridEvaluator& grid, float ut)
    : grid_(&grid), utSeason_(grid.UtSeasonProductsAt(ut)) {}

std::size_t TecGridEvaluator::RowTiles::Count() const {
    return grid_->RowTileCount();
}

std::size_t TecGridEvaluator::RowTiles::RowCount(std::size_t tile) const {
    return std::min(kTileRows, grid_->latitudes_.size() - tile * kTileRows);
}

// The tile's products are formed here rather than for the whole map at once: a thread that
// evaluates the tile has them in its cache, and a fine map needs no products of every row.
void TecGridEvaluator::RowTiles::Evaluate(std::size_t tile, long double* rows) const {
    alignas(64) std::array<long double, kTerms * kTileRows> products;
    grid_->FormTileProducts(utSeason_, tile, products.data());
    for (std::size_t chunk = 0; chunk < grid_->ColumnChunkCount(); ++chunk)
        grid_->EvaluatePart(products.data(), tile, chunk, rows);
}

TecGridEvaluator::RowTiles TecGridEvaluator::RowTilesAt(float ut) const {
    return RowTiles(*this, ut);
}

std::vector<long double> TecGridEvaluator::EvaluateAt(float ut, unsigned threads,
                                                      const GridProgress& progress) const {
    const MapParts parts = PartsAt(ut);
    std::vector<long double> map(PointCount());
    RunJobs(
        parts.Count(), threads, [&](std::size_t part) { parts.Evaluate(part, map.data()); },
        progress);
    return map;
}

}  // namespace orvane
