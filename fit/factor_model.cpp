#include "fit/factor_model.h"

namespace orvane::fit {

Eigen::MatrixXd& FactorModel::Of(Table table) {
    return const_cast<Eigen::MatrixXd&>(static_cast<const FactorModel&>(*this).Of(table));
}

const Eigen::MatrixXd& FactorModel::Of(Table table) const {
    switch (table) {
        case Table::kFlux:
            return flux;
        case Table::kLongitude:
            return longitude;
        case Table::kLatitude:
            return latitude;
        case Table::kSeason:
            return season;
        case Table::kUt:
            return ut;
    }
    return ut;
}

TermFactors ComputeTermFactors(const FactorModel& model, const NormalEquations& normal) {
    TermFactors f;
    f.latitude.resize(kFreeLatitudeNodes, kTerms);
    f.time.resize(kFreeTimeNodes, kTerms);
    for (int k = 0; k < kTerms; ++k) {
        f.latitude.col(k) = model.latitude.col(LatitudeProfileOf(k));
        const auto ut = model.ut.col(UtProfileOf(k));
        const auto season = model.season.col(SeasonProfileOf(k));
        for (int tn = 0; tn < kFreeUtNodes; ++tn)
            for (int sn = 0; sn < kFreeSeasonNodes; ++sn)
                f.time(TimeNode(tn, sn), k) = ut(tn) * season(sn);
    }
    f.longitude = model.longitude;
    f.flux = model.flux;
    f.latitudeGram = f.latitude.transpose() * normal.latitudeGram * f.latitude;
    f.longitudeGram = f.longitude.transpose() * normal.longitudeGram * f.longitude;
    f.timeGram = f.time.transpose() * normal.timeGram * f.time;
    f.fluxGram = f.flux.transpose() * normal.fluxGram * f.flux;
    return f;
}

Eigen::VectorXd SpatialProfile(const TermFactors& factors, int term) {
    Eigen::VectorXd profile(kSpatialNodes);
    for (int a = 0; a < kFreeLatitudeNodes; ++a)
        for (int o = 0; o < kFreeLongitudeNodes; ++o)
            for (int e = 0; e < kFluxBasis; ++e)
                profile(SpatialNode(a, o, e)) =
                    factors.latitude(a, term) * factors.longitude(o, term) * factors.flux(e, term);
    return profile;
}

Eigen::MatrixXd TimeNodesWithUtProfile(const Eigen::VectorXd& ut) {
    Eigen::MatrixXd map = Eigen::MatrixXd::Zero(kFreeTimeNodes, kFreeSeasonNodes);
    for (int tn = 0; tn < kFreeUtNodes; ++tn)
        for (int sn = 0; sn < kFreeSeasonNodes; ++sn) map(TimeNode(tn, sn), sn) = ut(tn);
    return map;
}

Eigen::MatrixXd TimeNodesWithSeasonProfile(const Eigen::VectorXd& season) {
    Eigen::MatrixXd map = Eigen::MatrixXd::Zero(kFreeTimeNodes, kFreeUtNodes);
    for (int tn = 0; tn < kFreeUtNodes; ++tn)
        for (int sn = 0; sn < kFreeSeasonNodes; ++sn) map(TimeNode(tn, sn), tn) = season(sn);
    return map;
}

double SquaredError(const FactorModel& model, const NormalEquations& normal) {
    const TermFactors f = ComputeTermFactors(model, normal);
    const double modelSquares = f.latitudeGram.cwiseProduct(f.longitudeGram)
                                    .cwiseProduct(f.timeGram)
                                    .cwiseProduct(f.fluxGram)
                                    .sum();
    const Eigen::MatrixXd projectedOnTime = normal.projected * f.time;  // spatial nodes x terms
    double cross = 0;
    for (int k = 0; k < kTerms; ++k) cross += SpatialProfile(f, k).dot(projectedOnTime.col(k));
    return modelSquares - 2 * cross + normal.dataSquares;
}

double SquaredNorm(const FactorModel& model) {
    double sum = 0;
    for (Table table : kTables) sum += model.Of(table).squaredNorm();
    return sum;
}

Eigen::VectorXd PackTables(const FactorModel& model) {
    Eigen::VectorXd parameters(kParameterCount);
    Eigen::Index at = 0;
    for (Table table : kTables) {
        const Eigen::MatrixXd& values = model.Of(table);
        parameters.segment(at, values.size()) = values.reshaped();
        at += values.size();
    }
    return parameters;
}

FactorModel UnpackTables(const Eigen::VectorXd& parameters) {
    FactorModel model;
    Eigen::Index at = 0;
    for (Table table : kTables) {
        Eigen::MatrixXd& values = model.Of(table);
        values = parameters.segment(at, values.size()).reshaped(values.rows(), values.cols());
        at += values.size();
    }
    return model;
}

}  // namespace orvane::fit
