#include "cli/group_delay.h"

#include <string>

#include "cli/errors.h"
#include "cli/input_fields.h"
#include "platform/exceptions.h"
#include "platform/number_text.h"

namespace orvane::cli {

namespace {

[[noreturn]] void RaiseNoFrequency(std::string_view text) {
    throw UsageError("--delay: '" + std::string(text) +
                     "' is neither a signal (L1, L2, L5, E1, E5a, E5b) nor a frequency in MHz");
}

[[noreturn]] void RaiseFrequencyOutOfRange(std::string_view text) {
    throw UsageError(FrequencyOutOfRangeMessage("--delay", text));
}

}  // namespace

long double ParseDelayFrequency(std::string_view text) {
    if (const std::optional<long double> hertz = SignalFrequencyHz(text)) return *hertz;
    long double megahertz = 0;
    try {
        megahertz = ParseFloatText(text, kDecimalSeparator);
    } catch (const EConvertError&) {
        RaiseNoFrequency(text);
    }
    if (!(megahertz >= kLowestDelayMegahertz && megahertz <= kHighestDelayMegahertz)) {
        RaiseFrequencyOutOfRange(text);
    }
    return megahertz * 1e6L;
}

}  // namespace orvane::cli
