#include "model/coefficients.h"

#include <cerrno>
#include <cstring>

#include "platform/exceptions.h"
#include "platform/file_messages.h"
#include "platform/regular_file.h"

namespace orvane {

namespace {

// Visits every value of a nested table with the last index running fastest, which is the order
// of the file.
template <typename Value, typename Visit>
requires std::is_same_v<std::remove_const_t<Value>, int16_t>
void ForEachValue(Value& value, Visit& visit) {
    visit(value);
}

template <typename Element, std::size_t N, typename Visit>
void ForEachValue(std::array<Element, N>& table, Visit& visit) {
    for (auto& element : table) ForEachValue(element, visit);
}

template <typename Element, std::size_t N, typename Visit>
void ForEachValue(const std::array<Element, N>& table, Visit& visit) {
    for (const auto& element : table) ForEachValue(element, visit);
}

template <typename Set, typename Visit>
void ForEachCoefficient(Set& set, Visit visit) {
    ForEachValue(set.LongitudeTable, visit);
    ForEachValue(set.UtTable, visit);
    ForEachValue(set.SeasonTable, visit);
    ForEachValue(set.LatitudeTable, visit);
    ForEachValue(set.FluxTable, visit);
}

std::string Quoted(const std::string& fileName) {
    return "'" + fileName + "'";
}

}  // namespace

CoefficientSet DecodeCoefficients(std::span<const unsigned char, kCoefficientFileBytes> bytes) {
    CoefficientSet set;
    std::size_t offset = 0;
    ForEachCoefficient(set, [&](int16_t& value) {
        const auto pattern = static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
        value = static_cast<int16_t>(pattern);  // two's complement, as the file stores it
        offset += 2;
    });
    return set;
}

CoefficientBytes EncodeCoefficients(const CoefficientSet& set) {
    CoefficientBytes bytes{};
    std::size_t offset = 0;
    ForEachCoefficient(set, [&](const int16_t& value) {
        const auto pattern = static_cast<uint16_t>(value);
        bytes[offset] = static_cast<unsigned char>(pattern & 0xFF);
        bytes[offset + 1] = static_cast<unsigned char>(pattern >> 8);
        offset += 2;
    });
    return bytes;
}

CoefficientSet LoadCoefficients(const std::string& fileName) {
    using Outcome = RegularFileOpening::Outcome;
    const RegularFileOpening opening = OpenRegularFileForReading(fileName);
    switch (opening.outcome) {
        case Outcome::kOpened:
            break;
        case Outcome::kCannotOpen:
            throw Exception(
                CannotOpenMessage("coefficient file", fileName, std::strerror(opening.error)));
        case Outcome::kDirectory:
            throw Exception(
                CannotReadMessage("coefficient file", fileName, std::strerror(opening.error)));
        case Outcome::kNotRegular:
            throw Exception("Coefficient file " + Quoted(fileName) + " is not a regular file");
    }
    CoefficientBytes bytes{};
    const long count = ReadFully(opening.file, bytes);
    if (count < 0) {
        throw Exception(CannotReadMessage("coefficient file", fileName, std::strerror(errno)));
    }
    if (static_cast<std::size_t>(count) < bytes.size()) {
        throw Exception("Coefficient file " + Quoted(fileName) + " is too short: " +
                        std::to_string(count) + " of " + std::to_string(bytes.size()) + " bytes");
    }
    return DecodeCoefficients(bytes);
}

}  // namespace orvane
