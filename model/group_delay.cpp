#include "model/group_delay.h"

#include <array>
#include <cctype>
#include <cmath>

#include "platform/exceptions.h"

namespace orvane {

namespace {

constexpr std::array<NamedSignal, 6> kSignals{{
    {"L1", 1575.42L},
    {"L2", 1227.60L},
    {"L5", 1176.45L},
    {"E1", 1575.42L},
    {"E5a", 1176.45L},
    {"E5b", 1207.14L},
}};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string FrequencyOutOfRangeMessage(std::string_view name, std::string_view megahertzText) {
    return std::string(name) + ": " + std::string(megahertzText) +
           " MHz is outside 100 MHz to 100 GHz (100 to 100000 MHz), where the first-order delay "
           "holds";
}

std::span<const NamedSignal> NamedSignals() {
    return kSignals;
}

std::optional<NamedSignal> FindSignal(std::string_view name) {
    for (const NamedSignal& signal : kSignals) {
        if (SameIgnoringCase(name, signal.name)) return signal;
    }
    return std::nullopt;
}

std::optional<long double> SignalFrequencyHz(std::string_view name) {
    if (const std::optional<NamedSignal> signal = FindSignal(name)) return signal->megahertz * 1e6L;
    return std::nullopt;
}

long double GroupDelayMetres(long double tecu, long double frequencyHz) {
    const long double delay = 40.3L * tecu * 1e16L / (frequencyHz * frequencyHz);
    if (!std::isfinite(delay)) throw EOverflow();
    return delay;
}

}  // namespace orvane
