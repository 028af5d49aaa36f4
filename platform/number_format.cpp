#include "platform/number_format.h"

#include <fmt/format.h>

namespace orvane {

std::string GeneralText(double value, int significantDigits) {
    return fmt::format("{:.{}g}", value, significantDigits);
}

std::string FixedText(double value, int decimals) {
    return fmt::format("{:.{}f}", value, decimals);
}

std::string FixedText(long double value, int decimals) {
    return fmt::format("{:.{}f}", value, decimals);
}

std::string SignedFixedText(double value, int decimals) {
    return fmt::format("{:+.{}f}", value, decimals);
}

std::string ZeroPaddedText(long long value, int digits) {
    return fmt::format("{:0{}d}", value, digits);
}

}  // namespace orvane
