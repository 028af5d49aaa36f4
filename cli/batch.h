// The rows of a batch: CSV in with the columns lat, lon, ut, month, day and f107 (any order,
// other columns passed through), the same rows out with tec (and delay_m) and error appended.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>

#include "model/coefficients.h"

namespace orvane::cli {

struct BatchSummary {
    uint64_t rows = 0;
    uint64_t failedRows = 0;
};

// Streams `in` to `out` row by row. A row that cannot be computed gets an empty tec, its message
// in the error column, and the run goes on. A missing or wrong header, or input that is not
// CSV, raises Exception. `frequencyHz` adds the delay_m column.
BatchSummary RunBatch(std::istream& in, std::ostream& out, const CoefficientSet& coefficients,
                      std::optional<long double> frequencyHz);

}  // namespace orvane::cli
