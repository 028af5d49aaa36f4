// orvane_signal_frequency, orvane_signal_name, orvane_group_delay: the signals and the delay of
// the tool's --delay, from their one definition in the model.
#include <cmath>
#include <span>
#include <string>

#include "capi/api_errors.h"
#include "model/group_delay.h"
#include "orvane/orvane.h"
#include "platform/exceptions.h"
#include "platform/number_text.h"

namespace orvane::capi {

namespace {

// Joins the names as "A, B, C" for the error message; the separator goes in front of a name once
// the text is no longer empty.
std::string SignalList() {
    std::string names;
    for (const NamedSignal& signal : NamedSignals()) {
        names += (names.empty() ? "" : ", ") + std::string(signal.name);
    }
    return names;
}

}  // namespace

}  // namespace orvane::capi

extern "C" {

int orvane_signal_frequency(const char* name, double* frequency_hz, orvane_error* err) {
    using namespace orvane::capi;
    return Guarded(err, ORVANE_ERROR_ARGUMENT, [&] {
        RequirePointer(name, "name");
        RequirePointer(frequency_hz, "frequency_hz");
        const std::optional<long double> hertz = orvane::SignalFrequencyHz(name);
        if (!hertz) {
            throw ApiError(ORVANE_ERROR_ARGUMENT,
                           "signal: '" + std::string(name) + "' is none of " + SignalList());
        }
        *frequency_hz = static_cast<double>(*hertz);
    });
}

// Null for an index at or past the end, so a caller can count up from 0 until null to list the
// signals.
const char* orvane_signal_name(size_t index) {
    const std::span<const orvane::NamedSignal> signals = orvane::NamedSignals();
    // The names are literals, so each view ends with a NUL.
    return index < signals.size() ? signals[index].name.data() : nullptr;
}

int orvane_group_delay(double tecu, double frequency_hz, double* delay_m, orvane_error* err) {
    using namespace orvane::capi;
    return Guarded(err, ORVANE_ERROR_INPUT, [&] {
        RequirePointer(delay_m, "delay_m");
        if (!std::isfinite(tecu)) {
            throw ApiError(ORVANE_ERROR_INPUT,
                           "tec: " + orvane::FormatResultText(tecu, '.') + " is not a number");
        }
        // The limits and the message are in megahertz, so 1575420000 Hz is tested as 1575.42,
        // while GroupDelayMetres below still gets the hertz.
        const long double megahertz = static_cast<long double>(frequency_hz) / 1e6L;
        // The range is negated as a whole so that NaN, for which both comparisons are false, is
        // refused too. Both limits themselves are allowed.
        if (!(megahertz >= orvane::kLowestDelayMegahertz &&
              megahertz <= orvane::kHighestDelayMegahertz)) {
            throw ApiError(ORVANE_ERROR_INPUT,
                           orvane::FrequencyOutOfRangeMessage(
                               "frequency", orvane::FormatResultText(megahertz, '.')));
        }
        const long double delay = orvane::GroupDelayMetres(tecu, frequency_hz);
        // The delay is a long double, so a finite one can still become infinite in the caller's
        // double. It is tested as a double before the output is written.
        if (!std::isfinite(static_cast<double>(delay))) throw orvane::EOverflow();
        *delay_m = static_cast<double>(delay);
    });
}

}  // extern "C"
