// Pictures of how close a fitted coefficient file comes to the reference on the held-out time
// slices, weighted by the solar cycle: error by F10.7 level, by local time (day and night) and by
// latitude, and a map of the file's smallest TEC over all times and F10.7 60 to 300.
#pragma once

#include <vector>

#include "fit/fit_pictures.h"
#include "fit/reference_grid.h"
#include "model/coefficients.h"

namespace orvane::fit {

struct AccuracyPictureInputs {
    const ReferenceGrid& grid;
    const std::vector<bool>& fittedTimes;     // false for the held-out (date, UT) slices
    const std::vector<double>& levelWeights;  // weight of each F10.7 level's points, mean 1
    double floor = 0.5;                       // TECU, marked on the map's title
    int threads = 1;
};

// Every ORVANE value comes from LocateInputs and EvaluateTec on `coefficients`.
std::vector<PictureFile> DrawAccuracyPictures(const AccuracyPictureInputs& inputs,
                                              const CoefficientSet& coefficients);

}  // namespace orvane::fit
