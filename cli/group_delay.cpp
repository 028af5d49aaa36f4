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

DelayFrequency ReadDelayFrequency(std::string_view text) {
    for (const NamedSignal& signal : kSignals) {
        if (SameIgnoringCase(text, signal.name))
            return {std::string(signal.name), signal.megahertz * 1e6L};
    }
    std::string_view number = text;
    while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
    while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
    return {std::string(number) + "MHz", ParseDelayFrequency(text)};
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

std::vector<DelayFrequency> ParseDelayFrequencies(const std::vector<std::string>& texts) {
    std::vector<DelayFrequency> frequencies;
    for (const std::string& text : texts) {
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = text.find(',', start);
            const std::string_view part = std::string_view(text).substr(
                start, comma == std::string::npos ? comma : comma - start);
            DelayFrequency frequency = ReadDelayFrequency(part);
            for (const DelayFrequency& earlier : frequencies) {
                if (SameIgnoringCase(earlier.name, frequency.name))
                    throw UsageError("--delay: " + frequency.name + " is given twice");
            }
            frequencies.push_back(std::move(frequency));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    return frequencies;
}

std::vector<std::string> DelayColumnNames(const std::vector<DelayFrequency>& frequencies) {
    if (frequencies.size() == 1) return {"delay_m"};
    std::vector<std::string> names;
    for (const DelayFrequency& frequency : frequencies)
        names.push_back("delay_" + frequency.name + "_m");
    return names;
}

long double GroupDelayMetres(long double tecu, long double frequencyHz) {
    const long double delay = 40.3L * tecu * 1e16L / (frequencyHz * frequencyHz);
    if (!std::isfinite(delay)) throw EOverflow();
    return delay;
}

}  // namespace orvane::cli
