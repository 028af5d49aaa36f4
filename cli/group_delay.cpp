#include "cli/group_delay.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "cli/errors.h"
#include "cli/input_fields.h"
#include "platform/exceptions.h"
#include "platform/number_text.h"

namespace orvane::cli {

namespace {

struct NamedSignal {
    std::string_view name;
    long double megahertz;
};

// GPS L1/L2/L5 and Galileo E1/E5a/E5b carrier frequencies.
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

[[noreturn]] void RaiseBadFrequency(std::string_view text) {
    throw UsageError("--delay: '" + std::string(text) +
                     "' is neither a signal (L1, L2, L5, E1, E5a, E5b) nor a positive frequency in MHz");
}

}  // namespace

long double ParseDelayFrequency(std::string_view text) {
    for (const NamedSignal& signal : kSignals) {
        if (SameIgnoringCase(text, signal.name)) return signal.megahertz * 1e6L;
    }
    long double megahertz = 0;
    try {
        megahertz = ParseFloatText(text, kDecimalSeparator);
    } catch (const EConvertError&) {
        RaiseBadFrequency(text);
    }
    const long double hertz = megahertz * 1e6L;
    // The square must stay a positive finite number for the delay to be one.
    if (!(megahertz > 0) || !std::isfinite(hertz * hertz) || hertz * hertz == 0) {
        RaiseBadFrequency(text);
    }
    return hertz;
}

long double GroupDelayMetres(long double tecu, long double frequencyHz) {
    const long double delay = 40.3L * tecu * 1e16L / (frequencyHz * frequencyHz);
    if (!std::isfinite(delay)) throw EOverflow();
    return delay;
}

}  // namespace orvane::cli
