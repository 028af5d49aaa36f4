// What the C library's opaque handles hold. All are immutable once made, so that any number of
// threads may read them at once.
#pragma once

#include "formats/effective_f107_values.h"
#include "formats/f107_tables.h"
#include "model/coefficients.h"
#include "model/tec_points.h"

struct orvane_coefficients {
    orvane::CoefficientSet set;
    orvane::TecPointEvaluator points{set};  // the arrays' evaluator, made once with the handle
};

struct orvane_f107_table {
    orvane::formats::F107Tables tables;
};

struct orvane_effective_values {
    orvane::formats::EffectiveF107Values values;
};
