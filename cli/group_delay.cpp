#include "cli/group_delay.h"

#include <string>

#include "cli/errors.h"
#include "formats/input_fields.h"
#include "platform/exceptions.h"
#include "platform/number_text.h"

namespace orvane::cli {

using formats::kDecimalSeparator;

namespace {

[[noreturn]] void RaiseNoFrequency(std::string_view text) {
    throw UsageError("--delay: '" + std::string(text) +
                     "' is neither a signal (L1, L2, L5, E1, E5a, E5b) nor a frequency in MHz");
}

[[noreturn]] void RaiseFrequencyOutOfRange(std::string_view text) {
    throw UsageError(FrequencyOutOfRangeMessage("--delay", text));
}

DelayFrequency ReadDelayFrequency(std::string_view text) {
    if (const std::optional<NamedSignal> signal = FindSignal(text))
        return {std::string(signal->name), signal->megahertz * 1e6L};
    std::string_view number = text;
    while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
    while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
    return {std::string(number) + "MHz", ParseDelayFrequency(text)};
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
                if (earlier.name == frequency.name)  // signal names as listed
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

}  // namespace orvane::cli
