// The least-squares problem on the reference grid, reduced to the tables' node space.
//
// The model is a sum of products of profiles, each interpolated linearly along one axis, so at
// the grid points it is W x, with W the Kronecker product of the per-axis weight matrices and x
// the model's values on the node grid. For a full grid (with whole time slices held out) the
// squared error |W x - d|^2 = x' (W'W) x - 2 x' W'd + d'd needs only the per-axis Gram matrices
// W'W and the projected data W'd, a few hundred times smaller than the grid. A weight per F10.7
// level (the bases' fluxWeight) keeps that form: it enters the flux Gram matrix and W'd.
#pragma once

#include <Eigen/Dense>
#include <cstddef>
#include <vector>

#include "fit/axis_bases.h"
#include "fit/reference_grid.h"

namespace orvane::fit {

// Spatial node index: (latitude node * 12 + longitude node) * 2 + flux basis.
inline constexpr int kSpatialNodes = kFreeLatitudeNodes * kFreeLongitudeNodes * kFluxBasis;
inline int SpatialNode(int latitude, int longitude, int flux) {
    return (latitude * kFreeLongitudeNodes + longitude) * kFluxBasis + flux;
}
// Time node index: UT node * 12 + season node.
inline int TimeNode(int ut, int season) {
    return ut * kFreeSeasonNodes + season;
}

struct NormalEquations {
    Eigen::MatrixXd latitudeGram;   // 15 x 15
    Eigen::MatrixXd longitudeGram;  // 12 x 12
    Eigen::MatrixXd fluxGram;       // 2 x 2
    Eigen::MatrixXd timeGram;       // 144 x 144, over the fitted (date, UT) pairs only
    Eigen::MatrixXd projected;      // W'd: spatial nodes x time nodes
    double dataSquares = 0;         // d'd
    std::size_t count = 0;          // grid points fitted
};

// `fitted[t]` says whether the grid's time index t (a (date, UT) pair) takes part in the fit.
NormalEquations BuildNormalEquations(const ReferenceGrid& grid, const AxisBases& bases,
                                     const std::vector<bool>& fitted);

// The same for other values at the grid points (in the grid's storage order) than its TEC.
NormalEquations BuildNormalEquations(const ReferenceGrid& grid, const std::vector<double>& values,
                                     const AxisBases& bases, const std::vector<bool>& fitted);

}  // namespace orvane::fit
