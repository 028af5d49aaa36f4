#include "plot/colour_scale.h"

#include <array>
#include <cmath>

namespace orvane {

namespace {

// The scale sampled at nine evenly spaced positions; colours between are interpolated in sRGB,
// which stays within a small fraction of the full scale's lightness steps.
using ColourSamples = std::array<std::array<int, 3>, 9>;

constexpr ColourSamples kViridis = {{
    {0x44, 0x01, 0x54},
    {0x47, 0x2c, 0x7a},
    {0x3b, 0x51, 0x8b},
    {0x2c, 0x71, 0x8e},
    {0x21, 0x90, 0x8d},
    {0x27, 0xad, 0x81},
    {0x5c, 0xc8, 0x63},
    {0xaa, 0xdc, 0x32},
    {0xfd, 0xe7, 0x25},
}};

// Blue through light grey to red, symmetric in lightness about the middle (a cool-warm scale).
constexpr ColourSamples kCoolWarm = {{
    {59, 76, 192},
    {98, 130, 234},
    {141, 176, 254},
    {184, 208, 249},
    {221, 221, 221},
    {245, 196, 173},
    {244, 154, 123},
    {222, 96, 77},
    {180, 4, 38},
}};

QColor SampledColour(const ColourSamples& samples, double position) {
    if (!(position > 0.0)) position = 0.0;
    if (position > 1.0) position = 1.0;
    const double scaled = position * static_cast<double>(samples.size() - 1);
    const auto lower = static_cast<std::size_t>(std::floor(scaled));
    const std::size_t upper = lower + 1 < samples.size() ? lower + 1 : lower;
    const double weight = scaled - static_cast<double>(lower);
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        const double value = samples[lower][i] + (samples[upper][i] - samples[lower][i]) * weight;
        rgb[i] = static_cast<int>(std::lround(value));
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

}  // namespace

QColor ViridisColour(double position) {
    return SampledColour(kViridis, position);
}

QColor CoolWarmColour(double position) {
    return SampledColour(kCoolWarm, position);
}

QColor ScaleColour(ColourScale scale, double position) {
    return scale == ColourScale::kDiverging ? CoolWarmColour(position) : ViridisColour(position);
}

}  // namespace orvane
