#include "platform/decimal_separator.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>

namespace orvane {

std::string SelectedNumericLocaleName(const std::function<const char*(const char*)>& lookup) {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = lookup(variable);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return "C";
}

char DecimalSeparatorOfLocale(const std::string& localeName) {
    const locale_t locale =
        newlocale(LC_NUMERIC_MASK, localeName.c_str(), static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    // A symbol of more than one byte (a multi-byte character included) cannot be the one
    // separator character; the fields then use ".".
    const char separator = (radix != nullptr && std::strlen(radix) == 1) ? radix[0] : '.';
    freelocale(locale);
    return separator;
}

char ReadDecimalSeparator() {
    return DecimalSeparatorOfLocale(
        SelectedNumericLocaleName([](const char* name) { return std::getenv(name); }));
}

}  // namespace orvane
