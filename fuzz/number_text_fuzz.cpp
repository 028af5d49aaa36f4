// libFuzzer target for the number texts: ParseFloatText, ParseIntegerText and FormatResultText
// must never crash, a formatted value must read back to the same text, and FormatResultText must
// write what the reference formatting on the C library's conversion writes.
//
// Input: the first byte chooses the decimal separator (bit 0: "," or ".") and whether the rest is
// also taken as the bytes of an extended value (bit 1); the remaining bytes are the text.
#include <locale.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/exceptions.h"
#include "platform/float_store.h"
#include "platform/number_text.h"
#include "support/format_reference.h"

namespace {

using namespace orvane;

[[noreturn]] void Fail(const char* what, std::string_view text, const std::string& detail) {
    std::fprintf(stderr, "%s: input '%.*s': %s\n", what, static_cast<int>(text.size()), text.data(),
                 detail.c_str());
    std::abort();
}

bool TryParseFloat(std::string_view text, char separator, long double& value) {
    try {
        value = ParseFloatText(text, separator);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

bool TryParseInteger(std::string_view text, int32_t& value) {
    try {
        value = ParseIntegerText(text);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

// The text of a value reads back as a value with the same text. The one exception lies in the
// band just above the smallest normal value: its 15-digit text is rounded down below that
// value, where the formatter writes "0".
void CheckFormatIsStable(long double value, char separator, std::string_view input) {
    const std::string text = FormatResultText(value, separator);
    const std::string reference = orvane::test::ReferenceFormatResultText(value, separator);
    if (text != reference) Fail("text differs from the reference", input, text + " / " + reference);
    if (!std::isfinite(value)) return;
    long double reread = 0;
    if (!TryParseFloat(text, separator, reread)) Fail("formatted text does not parse", input, text);
    const std::string again = FormatResultText(reread, separator);
    if (again == text) {
        // 15 significant digits: the text is within half a unit of the 15th digit.
        const long double magnitude = std::fabs(value);
        if (magnitude >= LDBL_MIN && std::fabs(reread - value) > magnitude * 5.1e-15L) {
            Fail("formatted text is too far from the value", input, text);
        }
        return;
    }
    if (std::fabs(reread) < LDBL_MIN && again == "0") return;
    Fail("formatting is not stable", input, text + " -> " + again);
}

// The C library's correctly rounded conversion of a valid text: blanks dropped, the separator
// made ".", a "0" put before the digits so that "," and "-," read as numbers.
long double ReferenceValue(std::string_view text, char separator) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    std::string normalised;
    for (const char ch : text) {
        if (ch == ' ') continue;
        if ((ch == '+' || ch == '-') && normalised.empty()) {
            normalised = std::string(1, ch) + "0";
            continue;
        }
        if (normalised.empty()) normalised = "0";
        normalised += ch == separator ? '.' : ch;
    }
    return strtold_l(normalised.c_str(), nullptr, c);
}

void CheckFloatText(std::string_view text, char separator) {
    long double value = 0;
    if (!TryParseFloat(text, separator, value)) return;
    if (!std::isfinite(value)) Fail("parsed value is not finite", text, "");
    const long double reference = ReferenceValue(text, separator);
    if (std::memcmp(&value, &reference, 10) != 0 &&
        !(value == 0 && reference == 0 && std::signbit(value) == std::signbit(reference))) {
        Fail("value differs from the C library's", text,
             std::to_string(static_cast<double>(value)));
    }
    CheckFormatIsStable(value, separator, text);
    try {
        const float single = StoreSingle(value);
        if (!std::isfinite(single)) Fail("stored value is not finite", text, "");
    } catch (const EOverflow&) {
        if (std::fabs(value) < 0x1.fffffep127L) Fail("overflow below the largest float", text, "");
    }
}

bool StartsHexadecimal(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return false;
    const std::string_view rest = text.substr(start);
    return rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X') ||
           rest.starts_with("0x") || rest.starts_with("0X");
}

void CheckIntegerText(std::string_view text, char separator) {
    int32_t value = 0;
    if (!TryParseInteger(text, value)) return;
    int32_t reread = 0;
    if (!TryParseInteger(std::to_string(value), reread) || reread != value) {
        Fail("integer does not read back", text, std::to_string(value));
    }
    // A decimal integer text is also a float text of the same value.
    if (!StartsHexadecimal(text)) {
        long double asFloat = 0;
        if (!TryParseFloat(text, separator, asFloat) || asFloat != value) {
            Fail("decimal integer text is no float text of its value", text, std::to_string(value));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char separator = (data[0] & 1) ? ',' : '.';
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckFloatText(text, separator);
    CheckIntegerText(text, separator);
    if ((data[0] & 2) && text.size() >= 10) {
        long double value = 0;
        std::memcpy(&value, text.data(), 10);
        CheckFormatIsStable(value, separator, text);
    }
    return 0;
}
