// The model's five tables as real numbers on their free nodes, in units where the sum of the
// 120 products is TEC in TECU and the flux factor is e0 (F10.7 - 60) / 180 + e1 (240 - F10.7) /
// 180. One column per profile: the UT table has a column per u, the season table per (u, s), the
// latitude table per (u, s, l), the longitude and flux tables per term (u, s, l, g).
#pragma once

#include <Eigen/Dense>

#include "fit/normal_equations.h"
#include "model/coefficients.h"

namespace orvane::fit {

inline constexpr int kSeasonProfiles = kUtTerms * kSeasonTerms;             // 12
inline constexpr int kLatitudeProfiles = kSeasonProfiles * kLatitudeTerms;  // 60
inline constexpr int kTerms = kTermCount;                                   // 120

// Term k = ((u * 4 + s) * 5 + l) * 2 + g uses these profile columns.
inline int UtProfileOf(int term) {
    return term / (kTerms / kUtTerms);
}
inline int SeasonProfileOf(int term) {
    return term / (kLatitudeTerms * kLongitudeTerms);
}
inline int LatitudeProfileOf(int term) {
    return term / kLongitudeTerms;
}

enum class Table { kFlux, kLongitude, kLatitude, kSeason, kUt };
inline constexpr Table kTables[] = {Table::kFlux, Table::kLongitude, Table::kLatitude,
                                    Table::kSeason, Table::kUt};
inline constexpr std::size_t kTableCount = std::size(kTables);

struct FactorModel {
    Eigen::MatrixXd ut = Eigen::MatrixXd::Zero(kFreeUtNodes, kUtTerms);
    Eigen::MatrixXd season = Eigen::MatrixXd::Zero(kFreeSeasonNodes, kSeasonProfiles);
    Eigen::MatrixXd latitude = Eigen::MatrixXd::Zero(kFreeLatitudeNodes, kLatitudeProfiles);
    Eigen::MatrixXd longitude = Eigen::MatrixXd::Zero(kFreeLongitudeNodes, kTerms);
    Eigen::MatrixXd flux = Eigen::MatrixXd::Zero(kFluxBasis, kTerms);

    Eigen::MatrixXd& Of(Table table);
    const Eigen::MatrixXd& Of(Table table) const;
};

// Each term's profile on each axis, one column per term, and their Gram matrices under the
// grid's per-axis weights: gram(k, k') = a_k' Gamma a_k'.
struct TermFactors {
    Eigen::MatrixXd latitude, longitude, time, flux;
    Eigen::MatrixXd latitudeGram, longitudeGram, timeGram, fluxGram;
};
TermFactors ComputeTermFactors(const FactorModel& model, const NormalEquations& normal);

// A term's spatial part: latitude x longitude x flux profiles on the spatial nodes.
Eigen::VectorXd SpatialProfile(const TermFactors& factors, int term);

// Time nodes as (UT node, season node) pairs with one side fixed to a profile: the matrix that
// maps the other side's nodes to time nodes (time nodes x 12).
Eigen::MatrixXd TimeNodesWithUtProfile(const Eigen::VectorXd& ut);
Eigen::MatrixXd TimeNodesWithSeasonProfile(const Eigen::VectorXd& season);

// The sum of squared differences between the model and the fitted grid points.
double SquaredError(const FactorModel& model, const NormalEquations& normal);

inline constexpr int kParameterCount = kFreeUtNodes * kUtTerms +
                                       kFreeSeasonNodes * kSeasonProfiles +
                                       kFreeLatitudeNodes * kLatitudeProfiles +
                                       kFreeLongitudeNodes * kTerms + kFluxBasis * kTerms;  // 2760

// The tables as one vector (table by table in the order of kTables, each column by column), and
// back.
Eigen::VectorXd PackTables(const FactorModel& model);
FactorModel UnpackTables(const Eigen::VectorXd& parameters);

// The sum of squares of every table entry.
double SquaredNorm(const FactorModel& model);

}  // namespace orvane::fit
