// From real-valued tables to the int16 coefficient file.
//
// The model multiplies one value of each of the five tables and the fixed TecScale, so any table
// can be multiplied by a constant that another absorbs. Each table gets the scale that makes its
// largest value the same fraction of the int16 range as every other table's; then the values are
// rounded, and the rounding loss is recovered by re-fitting each table in turn with the other four
// held at their integer values.
#pragma once

#include <array>
#include <functional>

#include "fit/factor_model.h"
#include "model/coefficients.h"

namespace orvane::fit {

struct QuantisedTables {
    FactorModel model;    // the integer values in the fit's units
    FactorModel rounded;  // the same straight after the first rounding
    std::array<double, kTableCount>
        scales{};                    // integer = scale * fitted value, per table (kTables order)
    CoefficientSet coefficients;     // the file's tables, periodic end nodes repeated
    double roundedSquaredError = 0;  // straight after the first rounding
    double squaredError = 0;         // after the recovery
};

// `recoveryRounds` sweeps of re-fitting (on `normal`) and re-rounding each table; the result
// with the lowest `squaredError` is kept.
QuantisedTables Quantise(const FactorModel& fitted, const NormalEquations& normal, double ridge,
                         int recoveryRounds,
                         const std::function<double(const FactorModel&)>& squaredError);

// The coefficient file's tables for integer-valued tables in the fit's units at these scales.
CoefficientSet ToCoefficientSet(const FactorModel& model,
                                const std::array<double, kTableCount>& scales);

}  // namespace orvane::fit
