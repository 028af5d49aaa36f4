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

// The first-order delay holds for frequencies far above the plasma frequency of the ionosphere
// (at most some 15 MHz). The range also catches a frequency given in Hz or kHz instead of MHz.
constexpr long double kLowestMegahertz = 100.0L;
constexpr long double kHighestMegahertz = 100000.0L;

[[noreturn]] void RaiseNoFrequency(std::string_view text) {
    throw UsageError("--delay: '" + std::string(text) +
                     "' is neither a signal (L1, L2, L5, E1, E5a, E5b) nor a frequency in MHz");
}

[[noreturn]] void RaiseFrequencyOutOfRange(std::string_view text) {
    throw UsageError("--delay: " + std::string(text) +
                     " MHz is outside 100 MHz to 100 GHz (100 to 100000 MHz), where the "
                     "first-order delay holds");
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
        RaiseNoFrequency(text);
    }
    if (!(megahertz >= kLowestMegahertz && megahertz <= kHighestMegahertz)) {
        RaiseFrequencyOutOfRange(text);
    }
    return megahertz * 1e6L;
}

long double GroupDelayMetres(long double tecu, long double frequencyHz) {
    const long double delay = 40.3L * tecu * 1e16L / (frequencyHz * frequencyHz);
    if (!std::isfinite(delay)) throw EOverflow();
    return delay;
}

}  // namespace orvane::cli
