// One step of alternating least squares: with four tables held, the model is linear in the
// fifth, whose least-squares solution (with a ridge term rho |x|^2) is found exactly.
#pragma once

#include "fit/factor_model.h"

namespace orvane::fit {

// Replaces `table` of `model` by its ridge least-squares solution given the other four.
void UpdateTable(FactorModel& model, const NormalEquations& normal, Table table, double ridge);

// Solves A X C + rho X = B for symmetric positive semi-definite A and C, through the
// eigenvectors of both (the normal matrix of X is the Kronecker product of C and A).
Eigen::MatrixXd SolveKronecker(const Eigen::MatrixXd& a, const Eigen::MatrixXd& c,
                               const Eigen::MatrixXd& b, double ridge);

}  // namespace orvane::fit
