#include "formats/input_fields.h"

#include "platform/exceptions.h"
#include "platform/float_store.h"
#include "platform/number_text.h"

namespace orvane::formats {

namespace {

[[noreturn]] void RaiseNamed(std::string_view name, const Exception& error) {
    throw Exception(std::string(name) + ": " + error.Message());
}

}  // namespace

float ReadFloatField(std::string_view name, std::string_view text) {
    try {
        return StoreSingle(ParseFloatText(text, kDecimalSeparator));
    } catch (const Exception& error) {
        RaiseNamed(name, error);
    }
}

UtcTime ReadIsoTimeField(std::string_view name, std::string_view text) {
    if (const auto utc = ParseIsoTime(WithoutBlanks(text))) return *utc;
    throw Exception(NotAnIsoTimeMessage(name, text));
}

int32_t ReadIntegerField(std::string_view name, std::string_view text) {
    try {
        return ParseIntegerText(text);
    } catch (const Exception& error) {
        RaiseNamed(name, error);
    }
}

}  // namespace orvane::formats
