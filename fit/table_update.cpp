#include "fit/table_update.h"

namespace orvane::fit {

namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

// The data projected on the time profile of every term: spatial nodes x terms.
MatrixXd ProjectedOnTime(const NormalEquations& normal, const TermFactors& f) {
    return normal.projected * f.time;
}

// Sums a term-by-term matrix over groups of `size` consecutive terms on both sides.
MatrixXd GroupSums(const MatrixXd& byTerm, int size) {
    const int groups = static_cast<int>(byTerm.rows()) / size;
    MatrixXd sums(groups, groups);
    for (int p = 0; p < groups; ++p)
        for (int q = 0; q < groups; ++q)
            sums(p, q) = byTerm.block(p * size, q * size, size, size).sum();
    return sums;
}

void UpdateFlux(FactorModel& model, const NormalEquations& normal, double ridge) {
    const TermFactors f = ComputeTermFactors(model, normal);
    const MatrixXd y = ProjectedOnTime(normal, f);
    MatrixXd rhs = MatrixXd::Zero(kFluxBasis, kTerms);
    for (int k = 0; k < kTerms; ++k)
        for (int a = 0; a < kFreeLatitudeNodes; ++a)
            for (int o = 0; o < kFreeLongitudeNodes; ++o) {
                const double w = f.latitude(a, k) * f.longitude(o, k);
                for (int e = 0; e < kFluxBasis; ++e) rhs(e, k) += w * y(SpatialNode(a, o, e), k);
            }
    const MatrixXd others = f.latitudeGram.cwiseProduct(f.longitudeGram).cwiseProduct(f.timeGram);
    model.flux = SolveKronecker(normal.fluxGram, others, rhs, ridge);
}

void UpdateLongitude(FactorModel& model, const NormalEquations& normal, double ridge) {
    const TermFactors f = ComputeTermFactors(model, normal);
    const MatrixXd y = ProjectedOnTime(normal, f);
    MatrixXd rhs = MatrixXd::Zero(kFreeLongitudeNodes, kTerms);
    for (int k = 0; k < kTerms; ++k)
        for (int a = 0; a < kFreeLatitudeNodes; ++a)
            for (int o = 0; o < kFreeLongitudeNodes; ++o)
                for (int e = 0; e < kFluxBasis; ++e)
                    rhs(o, k) += f.latitude(a, k) * f.flux(e, k) * y(SpatialNode(a, o, e), k);
    const MatrixXd others = f.latitudeGram.cwiseProduct(f.timeGram).cwiseProduct(f.fluxGram);
    model.longitude = SolveKronecker(normal.longitudeGram, others, rhs, ridge);
}

void UpdateLatitude(FactorModel& model, const NormalEquations& normal, double ridge) {
    const TermFactors f = ComputeTermFactors(model, normal);
    const MatrixXd y = ProjectedOnTime(normal, f);
    MatrixXd rhs = MatrixXd::Zero(kFreeLatitudeNodes, kLatitudeProfiles);
    for (int k = 0; k < kTerms; ++k)
        for (int a = 0; a < kFreeLatitudeNodes; ++a)
            for (int o = 0; o < kFreeLongitudeNodes; ++o)
                for (int e = 0; e < kFluxBasis; ++e)
                    rhs(a, LatitudeProfileOf(k)) +=
                        f.longitude(o, k) * f.flux(e, k) * y(SpatialNode(a, o, e), k);
    const MatrixXd others = GroupSums(
        f.longitudeGram.cwiseProduct(f.timeGram).cwiseProduct(f.fluxGram), kLongitudeTerms);
    model.latitude = SolveKronecker(normal.latitudeGram, others, rhs, ridge);
}

// The time tables enter through the UT x season product, which the held-out time slices keep
// from factoring into a Kronecker form: their normal equations are solved directly.
struct SpatialGroups {
    MatrixXd gram;       // season profiles x season profiles
    MatrixXd projected;  // time nodes x season profiles: W'd on each group's space part
};

SpatialGroups GroupBySeasonProfile(const FactorModel& model, const NormalEquations& normal) {
    const TermFactors f = ComputeTermFactors(model, normal);
    constexpr int size = kTerms / kSeasonProfiles;
    SpatialGroups groups;
    groups.gram =
        GroupSums(f.latitudeGram.cwiseProduct(f.longitudeGram).cwiseProduct(f.fluxGram), size);
    MatrixXd spatial = MatrixXd::Zero(kSpatialNodes, kSeasonProfiles);
    for (int k = 0; k < kTerms; ++k) spatial.col(SeasonProfileOf(k)) += SpatialProfile(f, k);
    groups.projected = normal.projected.transpose() * spatial;
    return groups;
}

VectorXd SolveRidge(MatrixXd matrix, const VectorXd& rhs, double ridge) {
    matrix.diagonal().array() += ridge;
    return matrix.ldlt().solve(rhs);
}

void UpdateSeason(FactorModel& model, const NormalEquations& normal, double ridge) {
    const SpatialGroups groups = GroupBySeasonProfile(model, normal);
    constexpr int n = kFreeSeasonNodes;
    std::vector<MatrixXd> maps;
    for (int u = 0; u < kUtTerms; ++u) maps.push_back(TimeNodesWithUtProfile(model.ut.col(u)));
    MatrixXd matrix(n * kSeasonProfiles, n * kSeasonProfiles);
    VectorXd rhs(n * kSeasonProfiles);
    constexpr int perUt = kSeasonProfiles / kUtTerms;
    for (int p = 0; p < kSeasonProfiles; ++p) {
        const MatrixXd& mp = maps[p / perUt];
        rhs.segment(p * n, n) = mp.transpose() * groups.projected.col(p);
        for (int q = 0; q < kSeasonProfiles; ++q)
            matrix.block(p * n, q * n, n, n) =
                groups.gram(p, q) * (mp.transpose() * normal.timeGram * maps[q / perUt]);
    }
    const VectorXd solution = SolveRidge(matrix, rhs, ridge);
    for (int p = 0; p < kSeasonProfiles; ++p) model.season.col(p) = solution.segment(p * n, n);
}

void UpdateUt(FactorModel& model, const NormalEquations& normal, double ridge) {
    const SpatialGroups groups = GroupBySeasonProfile(model, normal);
    constexpr int n = kFreeUtNodes;
    constexpr int perUt = kSeasonProfiles / kUtTerms;
    std::vector<MatrixXd> maps;
    for (int p = 0; p < kSeasonProfiles; ++p)
        maps.push_back(TimeNodesWithSeasonProfile(model.season.col(p)));
    MatrixXd matrix = MatrixXd::Zero(n * kUtTerms, n * kUtTerms);
    VectorXd rhs = VectorXd::Zero(n * kUtTerms);
    for (int p = 0; p < kSeasonProfiles; ++p) {
        const int u = p / perUt;
        rhs.segment(u * n, n) += maps[p].transpose() * groups.projected.col(p);
        for (int q = 0; q < kSeasonProfiles; ++q)
            matrix.block(u * n, (q / perUt) * n, n, n) +=
                groups.gram(p, q) * (maps[p].transpose() * normal.timeGram * maps[q]);
    }
    const VectorXd solution = SolveRidge(matrix, rhs, ridge);
    for (int u = 0; u < kUtTerms; ++u) model.ut.col(u) = solution.segment(u * n, n);
}

}  // namespace

MatrixXd SolveKronecker(const MatrixXd& a, const MatrixXd& c, const MatrixXd& b, double ridge) {
    const Eigen::SelfAdjointEigenSolver<MatrixXd> ea(a), ec(c);
    MatrixXd rotated = ea.eigenvectors().transpose() * b * ec.eigenvectors();
    for (Eigen::Index i = 0; i < rotated.rows(); ++i)
        for (Eigen::Index j = 0; j < rotated.cols(); ++j)
            rotated(i, j) /= ea.eigenvalues()(i) * ec.eigenvalues()(j) + ridge;
    return ea.eigenvectors() * rotated * ec.eigenvectors().transpose();
}

void UpdateTable(FactorModel& model, const NormalEquations& normal, Table table, double ridge) {
    switch (table) {
        case Table::kFlux:
            UpdateFlux(model, normal, ridge);
            break;
        case Table::kLongitude:
            UpdateLongitude(model, normal, ridge);
            break;
        case Table::kLatitude:
            UpdateLatitude(model, normal, ridge);
            break;
        case Table::kSeason:
            UpdateSeason(model, normal, ridge);
            break;
        case Table::kUt:
            UpdateUt(model, normal, ridge);
            break;
    }
}

}  // namespace orvane::fit
