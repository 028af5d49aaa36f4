#include "plot/colour_scale.h"

#include <array>
#include <cmath>

namespace orvane {

namespace {

// The scale sampled at nine evenly spaced positions; colours between are interpolated in sRGB,
// which stays within a small fraction of the full scale's lightness steps.
constexpr std::array<std::array<int, 3>, 9> kViridis = {{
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

}  // namespace

QColor ViridisColour(double position) {
    if (!(position > 0.0)) position = 0.0;
    if (position > 1.0) position = 1.0;
    const double scaled = position * static_cast<double>(kViridis.size() - 1);
    const auto lower = static_cast<std::size_t>(std::floor(scaled));
    const std::size_t upper = lower + 1 < kViridis.size() ? lower + 1 : lower;
    const double weight = scaled - static_cast<double>(lower);
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        const double value =
            kViridis[lower][i] + (kViridis[upper][i] - kViridis[lower][i]) * weight;
        rgb[i] = static_cast<int>(std::lround(value));
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

}  // namespace orvane
