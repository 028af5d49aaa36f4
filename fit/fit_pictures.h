// Pictures of a fitted coefficient file against the reference grid: maps of IRI, ORVANE and
// their difference at one date and UT, and diurnal curves at a few places at low and high flux.
#pragma once

#include <string>
#include <vector>

#include "fit/reference_grid.h"
#include "model/coefficients.h"

namespace orvane::fit {

struct PictureFile {
    std::string name;       // file name, e.g. "fit-map-iri.png"
    std::string caption;    // one line for the documentation
    std::vector<char> png;  // PNG bytes
};

struct MapMoment {
    int month = 3, day = 15;
    float ut = 12, f107 = 170;
};

struct CurvePlace {
    std::string name;  // used in the file name
    float latitude, longitude;
};

// Points not on the grid are rejected (orvane::Exception); ORVANE values come from EvaluateTec.
std::vector<PictureFile> DrawFitPictures(const ReferenceGrid& grid,
                                         const CoefficientSet& coefficients,
                                         const MapMoment& moment,
                                         const std::vector<CurvePlace>& places, float lowFlux,
                                         float highFlux);

}  // namespace orvane::fit
