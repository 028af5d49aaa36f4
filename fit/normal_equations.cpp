#include "fit/normal_equations.h"

namespace orvane::fit {

namespace {

using Eigen::Index;

// The grid's values at one time index, projected on the spatial nodes.
Eigen::VectorXd ProjectSlice(const ReferenceGrid& grid, const std::vector<double>& values,
                             const AxisBases& bases, std::size_t time) {
    const Index lats = bases.latitude.rows(), lons = bases.longitude.rows(),
                fluxes = bases.flux.rows();
    // Flux first, then longitude, then latitude: each step shrinks the slice.
    Eigen::MatrixXd byFlux(lats * lons, kFluxBasis);
    for (Index a = 0; a < lats; ++a)
        for (Index o = 0; o < lons; ++o) {
            Eigen::VectorXd slice(fluxes);
            for (Index f = 0; f < fluxes; ++f)
                slice(f) = bases.fluxWeight(f) *
                           values[grid.Index(a, o, time, static_cast<std::size_t>(f))];
            byFlux.row(a * lons + o) = slice.transpose() * bases.flux;
        }
    Eigen::VectorXd projected = Eigen::VectorXd::Zero(kSpatialNodes);
    for (Index a = 0; a < lats; ++a)
        for (int ln = 0; ln < kFreeLatitudeNodes; ++ln) {
            const double wa = bases.latitude(a, ln);
            if (wa == 0) continue;
            for (Index o = 0; o < lons; ++o)
                for (int on = 0; on < kFreeLongitudeNodes; ++on) {
                    const double w = wa * bases.longitude(o, on);
                    if (w == 0) continue;
                    for (int fn = 0; fn < kFluxBasis; ++fn)
                        projected(SpatialNode(ln, on, fn)) += w * byFlux(a * lons + o, fn);
                }
        }
    return projected;
}

Eigen::VectorXd TimeWeights(const AxisBases& bases, Index date, Index ut) {
    Eigen::VectorXd weights(kFreeTimeNodes);
    for (int tn = 0; tn < kFreeUtNodes; ++tn)
        for (int sn = 0; sn < kFreeSeasonNodes; ++sn)
            weights(TimeNode(tn, sn)) = bases.ut(ut, tn) * bases.season(date, sn);
    return weights;
}

double SliceSquares(const ReferenceGrid& grid, const std::vector<double>& values,
                    const AxisBases& bases, std::size_t time) {
    double sum = 0;
    for (std::size_t a = 0; a < grid.latitudes.size(); ++a)
        for (std::size_t o = 0; o < grid.longitudes.size(); ++o)
            for (std::size_t f = 0; f < grid.fluxes.size(); ++f) {
                const double v = values[grid.Index(a, o, time, f)];
                sum += bases.fluxWeight(static_cast<Eigen::Index>(f)) * v * v;
            }
    return sum;
}

}  // namespace

NormalEquations BuildNormalEquations(const ReferenceGrid& grid, const AxisBases& bases,
                                     const std::vector<bool>& fitted) {
    return BuildNormalEquations(grid, grid.tec, bases, fitted);
}

NormalEquations BuildNormalEquations(const ReferenceGrid& grid, const std::vector<double>& values,
                                     const AxisBases& bases, const std::vector<bool>& fitted) {
    NormalEquations normal;
    normal.latitudeGram = bases.latitude.transpose() * bases.latitude;
    normal.longitudeGram = bases.longitude.transpose() * bases.longitude;
    normal.fluxGram = bases.flux.transpose() * bases.fluxWeight.asDiagonal() * bases.flux;
    normal.timeGram = Eigen::MatrixXd::Zero(kFreeTimeNodes, kFreeTimeNodes);
    normal.projected = Eigen::MatrixXd::Zero(kSpatialNodes, kFreeTimeNodes);
    const std::size_t sliceSize =
        grid.latitudes.size() * grid.longitudes.size() * grid.fluxes.size();
    for (std::size_t d = 0; d < grid.dates.size(); ++d)
        for (std::size_t h = 0; h < grid.uts.size(); ++h) {
            const std::size_t time = grid.TimeIndex(d, h);
            if (!fitted[time]) continue;
            const Eigen::VectorXd weights =
                TimeWeights(bases, static_cast<Index>(d), static_cast<Index>(h));
            normal.timeGram += weights * weights.transpose();
            normal.projected += ProjectSlice(grid, values, bases, time) * weights.transpose();
            normal.dataSquares += SliceSquares(grid, values, bases, time);
            normal.count += sliceSize;
        }
    return normal;
}

}  // namespace orvane::fit
