// Interpolation weights of the reference grid's axis values on the coefficient tables' nodes,
// taken from the model's own grid positions. The periodic axes (longitude, UT, season) tie their
// last node to the first, so those tables have one free node less than they store.
#pragma once

#include <Eigen/Dense>

#include "fit/reference_grid.h"

namespace orvane::fit {

inline constexpr int kFreeLongitudeNodes = 12;  // node 12 (+180 degrees) is node 0 (-180)
inline constexpr int kFreeUtNodes = 12;         // node 12 (25 h) is node 0 (1 h) of the next day
inline constexpr int kFreeSeasonNodes = 12;     // node 12 (next mid-January) is node 0
inline constexpr int kFreeLatitudeNodes = 15;
inline constexpr int kFluxBasis = 2;
inline constexpr int kFreeTimeNodes = kFreeUtNodes * kFreeSeasonNodes;  // UT-major

// One row per axis value, one column per free node: the weight of that node in the profile
// value the model interpolates there.
struct AxisBases {
    Eigen::MatrixXd latitude;   // latitudes x 15
    Eigen::MatrixXd longitude;  // longitudes x 12
    Eigen::MatrixXd ut;         // UTs x 12
    Eigen::MatrixXd season;     // dates x 12
    Eigen::MatrixXd flux;       // fluxes x 2: (F10.7 - 60) / 180 and (240 - F10.7) / 180
    // Weight of every point at each F10.7 level in the squared error (1 when all count alike).
    Eigen::VectorXd fluxWeight;
};

AxisBases BuildAxisBases(const ReferenceGrid& grid);

}  // namespace orvane::fit
