// The model inputs of one place and time, as `point` and `slant` read them from their options.
#pragma once

#include <string>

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
// first bad option is the one reported: the F10.7 options, `coefficientFile` for the tables beside
// it, only after the place and time.
PointInputs ReadPointInputs(const PlaceOptionTexts& place, const TimeOptionTexts& time,
                            const F107OptionTexts& f107, const std::string& coefficientFile);

// The time options and F10.7 at a place already read (a receiver given by its ECEF position).
PointInputs PointInputsAt(float latitude, float longitude, const TimeOptionTexts& time,
                          const F107OptionTexts& f107, const std::string& coefficientFile);

}  // namespace orvane::cli
