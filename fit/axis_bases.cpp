#include "fit/axis_bases.h"

#include "model/tec_model.h"

namespace orvane::fit {

namespace {

// An input inside every axis's range, for the axes that a call does not ask about: each axis's
// position depends on its own input alone.
constexpr ModelInputs kNeutralInputs{0.0f, 0.0f, 12.0f, 100.0f, 6, 15};

// Adds the model's interpolation weights at `position` to `row`. The last node of an axis with
// no following node (latitude -70, UT 25 h) takes the whole weight. `periodicNodes` > 0 folds the
// node of that number onto node 0.
void AddWeights(Eigen::MatrixXd& weights, Eigen::Index row, const GridPosition& position,
                int storedNodes, int periodicNodes) {
    const auto column = [&](int node) {
        return periodicNodes > 0 && node == periodicNodes ? 0 : node;
    };
    const int index = position.index;
    if (index == storedNodes - 1) {
        weights(row, column(index)) += 1.0;
        return;
    }
    const double fraction = position.fraction;
    weights(row, column(index)) += 1.0 - fraction;
    weights(row, column(index + 1)) += fraction;
}

template <typename Value, typename Locate>
Eigen::MatrixXd AxisWeights(const std::vector<Value>& values, int storedNodes, int freeNodes,
                            Locate locate) {
    const int periodicNodes = storedNodes == freeNodes ? 0 : freeNodes;
    Eigen::MatrixXd weights =
        Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(values.size()), freeNodes);
    for (std::size_t i = 0; i < values.size(); ++i) {
        ModelInputs inputs = kNeutralInputs;
        const GridPosition position = locate(inputs, values[i]);
        AddWeights(weights, static_cast<Eigen::Index>(i), position, storedNodes, periodicNodes);
    }
    return weights;
}

}  // namespace

AxisBases BuildAxisBases(const ReferenceGrid& grid) {
    AxisBases bases;
    bases.latitude = AxisWeights(grid.latitudes, kLatitudeNodes, kFreeLatitudeNodes,
                                 [](ModelInputs in, float v) {
                                     in.latitude = v;
                                     return LocateInputs(in).latitudePosition;
                                 });
    bases.longitude = AxisWeights(grid.longitudes, kLongitudeNodes, kFreeLongitudeNodes,
                                  [](ModelInputs in, float v) {
                                      in.longitude = v;
                                      return LocateInputs(in).longitudePosition;
                                  });
    bases.ut = AxisWeights(grid.uts, kUtNodes, kFreeUtNodes, [](ModelInputs in, float v) {
        in.ut = v;
        return LocateInputs(in).utPosition;
    });
    bases.season =
        AxisWeights(grid.dates, kSeasonNodes, kFreeSeasonNodes, [](ModelInputs in, MonthDay date) {
            in.month = date.month;
            in.day = date.day;
            return LocateInputs(in).seasonPosition;
        });
    bases.flux.resize(static_cast<Eigen::Index>(grid.fluxes.size()), kFluxBasis);
    bases.fluxWeight = Eigen::VectorXd::Ones(static_cast<Eigen::Index>(grid.fluxes.size()));
    for (std::size_t i = 0; i < grid.fluxes.size(); ++i) {
        ModelInputs inputs = kNeutralInputs;
        inputs.f107 = grid.fluxes[i];
        const double f107 = LocateInputs(inputs).f107;
        bases.flux(static_cast<Eigen::Index>(i), 0) = (f107 - 60.0) / 180.0;
        bases.flux(static_cast<Eigen::Index>(i), 1) = (240.0 - f107) / 180.0;
    }
    return bases;
}

}  // namespace orvane::fit
