// The decimal separator that the user's locale sets for numbers, read without changing the
// process locale.
#pragma once

#include <functional>
#include <string>

namespace orvane {

// The decimal separator of the user's locale: the locale that LC_ALL, LC_NUMERIC or LANG names
// (the first that is set and not empty), read without changing the process locale. "." when the
// locale cannot be loaded or its decimal symbol is not exactly one byte.
char ReadDecimalSeparator();

// The steps of ReadDecimalSeparator, on their own for tests: the locale name that the
// environment selects ("C" when none is set), looked up through `lookup` (getenv), and the
// separator of a named locale.
std::string SelectedNumericLocaleName(const std::function<const char*(const char*)>& lookup);
char DecimalSeparatorOfLocale(const std::string& localeName);

}  // namespace orvane
