// The TEC model: sums the 120 products of the profiles interpolated at the located inputs into
// TEC in TECU.
//
// Arithmetic: every expression is evaluated in x87 80-bit extended precision (long double) and
// every value the model keeps between steps is stored as a 32-bit float through StoreSingle.
#pragma once

#include <cstdint>
#include <string>

#include "model/coefficients.h"
#include "model/grid_position.h"

namespace orvane {

static_assert(sizeof(long double) >= 10 && __LDBL_MANT_DIG__ == 64,
              "the model needs the 80-bit extended format with a 64-bit significand");

// The scale from the summed terms to TECU: the double nearest 5.55555556e-20.
inline constexpr double TecScale = 5.55555556e-20;

// The default coefficient file, looked up in the current directory.
inline constexpr const char* kCoefficientFileName = "aio.bin";

// The single-precision sum of the 120 terms, before the clamp at zero and the scaling.
float SumTecTerms(const CoefficientSet& coefficients, const LocatedInputs& located);

// Clamps a term sum at zero and scales it to TECU, in extended precision.
long double ScaleTecSum(float tecSum);

// TEC in TECU at the located inputs; never negative.
long double EvaluateTec(const CoefficientSet& coefficients, const LocatedInputs& located);

// Reads "aio.bin" from the current directory afresh and evaluates TEC at the inputs.
long double ComputeTec(const ModelInputs& inputs);

// The same with another coefficient file.
long double ComputeTec(const ModelInputs& inputs, const std::string& coefficientFile);

}  // namespace orvane
