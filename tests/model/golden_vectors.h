// Golden vectors of a shipped coefficient file: inputs and the exact result the calculator gives
// for them, kept as CSV next to the tests (tests/model/golden/). They pin both the file and the
// arithmetic: a changed coefficient or a changed rounding anywhere fails the test.
#pragma once

#include <string>
#include <vector>

#include "model/tec_model.h"

namespace orvane::test {

struct GoldenVector {
    ModelInputs inputs;
    std::string exact;  // the long double result as a hexadecimal float ("%La")
    std::string text;   // the result as the window shows it
};

// The inputs of every table: the window's default inputs, the README's example, every month,
// the ends of the UT and latitude axes and beyond, the longitude wrap, night at low flux and
// F10.7 from 60 to 300.
std::vector<ModelInputs> GoldenInputs();

// Reads a golden table (header lat,lon,ut,month,day,f107,exact,text); raises on a malformed file.
std::vector<GoldenVector> ReadGoldenVectors(const std::string& fileName);

// The table's text for a coefficient set.
std::string GoldenVectorsText(const CoefficientSet& coefficients);

}  // namespace orvane::test
