// The TEC model: places the inputs on the grids of the coefficient tables and sums the 120
// products of interpolated profiles into TEC in TECU.
//
// Arithmetic: every expression is evaluated in x87 80-bit extended precision (long double) and
// every value the model keeps between steps is stored as a 32-bit float through StoreSingle.
#pragma once

#include <cstdint>
#include <string>

#include "model/coefficients.h"

namespace orvane {

static_assert(sizeof(long double) >= 10 && __LDBL_MANT_DIG__ == 64,
              "the model needs the 80-bit extended format with a 64-bit significand");

// The six inputs as the window hands them to the model.
struct ModelInputs {
    float latitude = 0;   // degrees, north positive
    float longitude = 0;  // degrees, east positive
    float ut = 0;         // universal time in hours
    float f107 = 0;       // F10.7 solar radio flux index
    int32_t month = 1;
    int32_t day = 1;
};

// The node at or before an input along one table axis and the fraction of the way to the next.
struct GridPosition {
    int32_t index = 0;
    float fraction = 0;
};

struct LocatedInputs {
    GridPosition LongitudePosition;
    GridPosition UtPosition;
    GridPosition SeasonPosition;
    GridPosition LatitudePosition;
    float f107 = 0;
};

// The scale from the summed terms to TECU: the double nearest 5.55555556e-20.
inline constexpr double TecScale = 5.55555556e-20;

// The default coefficient file, looked up in the current directory.
inline constexpr const char* kCoefficientFileName = "aio.bin";

// Places the inputs on the grids. Inputs whose grid indices would fall outside the tables raise
// Exception with a message that names the input and the range the model covers:
//   longitude  -210 < lon < 540 degrees,
//   ut         -25 < ut <= 25 hours,
//   month      1..12, or 13 with a day of 14 or less (the season before mid-January),
// and any input that is not a finite number. Latitude is clamped to +-70 and has no limit.
LocatedInputs LocateInputs(const ModelInputs& inputs);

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
