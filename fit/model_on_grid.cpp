#include "fit/model_on_grid.h"

#include <algorithm>

namespace orvane::fit {

std::vector<double> ModelOnGrid(const FactorModel& model, const ReferenceGrid& grid,
                                const AxisBases& bases) {
    // Node values: spatial nodes x time nodes.
    TermFactors f;
    f.latitude.resize(kFreeLatitudeNodes, kTerms);
    f.time.resize(kFreeTimeNodes, kTerms);
    for (int k = 0; k < kTerms; ++k) {
        f.latitude.col(k) = model.latitude.col(LatitudeProfileOf(k));
        for (int tn = 0; tn < kFreeUtNodes; ++tn)
            for (int sn = 0; sn < kFreeSeasonNodes; ++sn)
                f.time(TimeNode(tn, sn), k) =
                    model.ut(tn, UtProfileOf(k)) * model.season(sn, SeasonProfileOf(k));
    }
    f.longitude = model.longitude;
    f.flux = model.flux;
    Eigen::MatrixXd spatial(kSpatialNodes, kTerms);
    for (int k = 0; k < kTerms; ++k) spatial.col(k) = SpatialProfile(f, k);
    const Eigen::MatrixXd nodes = spatial * f.time.transpose();

    std::vector<double> values(grid.Size());
    const auto lats = bases.latitude.rows(), lons = bases.longitude.rows(),
               fluxes = bases.flux.rows();
    for (std::size_t d = 0; d < grid.dates.size(); ++d)
        for (std::size_t h = 0; h < grid.uts.size(); ++h) {
            Eigen::VectorXd timeWeights(kFreeTimeNodes);
            for (int tn = 0; tn < kFreeUtNodes; ++tn)
                for (int sn = 0; sn < kFreeSeasonNodes; ++sn)
                    timeWeights(TimeNode(tn, sn)) = bases.ut(static_cast<Eigen::Index>(h), tn) *
                                                    bases.season(static_cast<Eigen::Index>(d), sn);
            const Eigen::VectorXd slice = nodes * timeWeights;
            // Latitude x (longitude node, flux basis), then longitude, then flux.
            Eigen::MatrixXd byLatitude =
                bases.latitude *
                slice.reshaped(kFreeLongitudeNodes * kFluxBasis, kFreeLatitudeNodes).transpose();
            const std::size_t time = grid.TimeIndex(d, h);
            for (Eigen::Index a = 0; a < lats; ++a) {
                const Eigen::MatrixXd byLongitude =
                    bases.longitude *
                    byLatitude.row(a).reshaped(kFluxBasis, kFreeLongitudeNodes).transpose();
                const Eigen::MatrixXd point =
                    byLongitude * bases.flux.transpose();  // lons x fluxes
                for (Eigen::Index o = 0; o < lons; ++o)
                    for (Eigen::Index e = 0; e < fluxes; ++e)
                        values[grid.Index(static_cast<std::size_t>(a), static_cast<std::size_t>(o),
                                          time, static_cast<std::size_t>(e))] = point(o, e);
            }
        }
    return values;
}

double ClampedSquaredError(const std::vector<double>& model, const ReferenceGrid& grid,
                           const std::vector<bool>& fittedTimes) {
    double sum = 0;
    for (std::size_t i = 0; i < grid.Size(); ++i) {
        if (!fittedTimes[(i / grid.fluxes.size()) % grid.TimeCount()]) continue;
        const double difference = std::max(model[i], 0.0) - grid.tec[i];
        sum += difference * difference;
    }
    return sum;
}

double WeightedClampedSquaredError(const std::vector<double>& model, const ReferenceGrid& grid,
                                   const std::vector<bool>& fittedTimes,
                                   const std::vector<double>& weights,
                                   const Eigen::VectorXd& fluxWeight) {
    double sum = 0;
    for (std::size_t i = 0; i < grid.Size(); ++i) {
        if (!fittedTimes[(i / grid.fluxes.size()) % grid.TimeCount()]) continue;
        const double difference = std::max(model[i], 0.0) - grid.tec[i];
        sum += fluxWeight(static_cast<Eigen::Index>(i % grid.fluxes.size())) * weights[i] *
               difference * difference;
    }
    return sum;
}

}  // namespace orvane::fit
