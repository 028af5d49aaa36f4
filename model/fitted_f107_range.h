// The F10.7 levels that the shipped coefficient files were fitted to: those of the reference grid
// (data/reference/README.md), 70 to 250 solar flux units. The model is a straight line in F10.7,
// so above and below them it is an extrapolation; every text that states the fitted range takes
// it from here.
#pragma once

namespace orvane {

struct F107Range {
    float low;
    float high;
};

inline constexpr F107Range kFittedF107Range{70.0f, 250.0f};

}  // namespace orvane
