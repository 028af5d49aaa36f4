// The model inputs of one place and time, as `point` and `slant` read them from their options.
#pragma once

#include "cli/f107_options.h"
#include "cli/option_texts.h"
#include "cli/time_options.h"
#include "model/tec_model.h"

namespace orvane::cli {

struct PointInputs {
    ModelInputs inputs;
    F107Choice f107;  // where F10.7 came from, for the note on stderr
};

// --lon, the time options, --lat and F10.7 (given, the effective value of the time or the table's
// value of the date, taken at the place), read in the order of ReadInputsInOrder so that the
// first bad option is the one reported.
PointInputs ReadPointInputs(const PlaceOptionTexts& place, const TimeOptionTexts& time,
                            F107Source& f107);

// The time options and F10.7 at a place already read (a receiver given by its ECEF position).
PointInputs PointInputsAt(float latitude, float longitude, const TimeOptionTexts& time,
                          F107Source& f107);

}  // namespace orvane::cli
