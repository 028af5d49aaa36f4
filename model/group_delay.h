// The first-order ionospheric group delay of a signal that crosses a given TEC, and the carrier
// frequencies of the GNSS signals known by name.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvane {

struct NamedSignal {
    std::string_view name;
    long double megahertz;
};

// The first-order delay holds for frequencies far above the plasma frequency of the ionosphere
// (at most some 15 MHz). The range also catches a frequency given in Hz or kHz instead of MHz.
inline constexpr long double kLowestDelayMegahertz = 100.0L;
inline constexpr long double kHighestDelayMegahertz = 100000.0L;

// "NAME: TEXT MHz is outside 100 MHz to 100 GHz ...", for a frequency outside that range.
std::string FrequencyOutOfRangeMessage(std::string_view name, std::string_view megahertzText);

// GPS L1/L2/L5 and Galileo E1/E5a/E5b, in the order they are listed to a user.
std::span<const NamedSignal> NamedSignals();

// The signal of a name (any case), with its name as listed; nothing for another name.
std::optional<NamedSignal> FindSignal(std::string_view name);

// The carrier frequency in Hz of a signal name (any case); nothing for another name.
std::optional<long double> SignalFrequencyHz(std::string_view name);

// 40.3 * TEC * 1e16 / f^2 metres for TEC in TECU and f in Hz. A delay beyond the extended
// range raises EOverflow.
long double GroupDelayMetres(long double tecu, long double frequencyHz);

}  // namespace orvane
