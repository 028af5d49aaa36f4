#include "plot/axis_ticks.h"

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

double RoundStep(double span, int wanted) {
    const double raw = span / std::max(wanted, 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * magnitude >= raw * 0.999) return factor * magnitude;
    }
    return 10.0 * magnitude;
}

}  // namespace

AxisTicks RoundTicks(double low, double high, int wanted) {
    AxisTicks ticks;
    if (!std::isfinite(low) || !std::isfinite(high)) {
        if (std::isfinite(low)) ticks.values.push_back(low);
        return ticks;
    }
    if (high < low) std::swap(low, high);
    if (!(high > low)) {
        ticks.values.push_back(low);
        return ticks;
    }
    ticks.step = RoundStep(high - low, wanted);
    const double first = std::ceil(low / ticks.step - 1e-9);
    const double last = std::floor(high / ticks.step + 1e-9);
    for (double k = first; k <= last; k += 1.0) {
        const double value = k * ticks.step;
        ticks.values.push_back(value == 0.0 ? 0.0 : value);  // no "-0"
    }
    return ticks;
}

void WidenToTicks(double& low, double& high, int wanted) {
    if (!std::isfinite(low) || !std::isfinite(high)) return;
    if (high < low) std::swap(low, high);
    if (!(high > low)) {
        const double half = low != 0.0 ? std::fabs(low) * 0.5 : 0.5;
        low -= half;
        high += half;
    }
    const double step = RoundStep(high - low, wanted);
    low = std::floor(low / step + 1e-9) * step;
    high = std::ceil(high / step - 1e-9) * step;
}

QString TickLabel(double value, double step) {
    if (std::fabs(value) < step * 1e-9) value = 0.0;
    QString text;
    if (step < 1e-4 || std::fabs(value) >= 1e7) {
        // Tiny or huge: significant digits enough to tell neighbouring ticks apart.
        const int digits = std::clamp(
            static_cast<int>(std::ceil(std::log10(std::max(std::fabs(value), step) / step))) + 1, 1,
            15);
        text = QString::number(value, 'g', digits);
    } else {
        int decimals = 0;
        while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) -
                                         std::round(step * std::pow(10.0, decimals))) > 1e-6)
            ++decimals;
        text = QString::number(value, 'f', decimals);
    }
    if (text.startsWith('-')) text.replace(0, 1, QChar(0x2212));
    return text;
}

}  // namespace orvane
