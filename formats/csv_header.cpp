#include "formats/csv_header.h"

#include "platform/blanks.h"
#include "platform/exceptions.h"

namespace orvane::formats {

CsvHeader::CsvHeader(const CsvRecord& header, std::span<const std::string_view> names)
    : names_(names.begin(), names.end()), positions_(names.size()) {
    fields_.reserve(header.FieldCount());
    for (std::size_t i = 0; i < header.FieldCount(); ++i) {
        const std::string_view name = TrimBlanks(header.fields[i]);
        fields_.emplace_back(name);
        for (std::size_t c = 0; c < names_.size(); ++c) {
            if (name != names_[c]) continue;
            if (positions_[c])
                throw Exception("the header names the column '" + std::string(name) + "' twice");
            positions_[c] = i;
        }
    }
}

bool CsvHeader::HasField(const CsvRecord& header, std::string_view name) {
    for (const std::string& field : header.fields)
        if (TrimBlanks(field) == name) return true;
    return false;
}

std::optional<std::size_t> CsvHeader::FirstMissing(
    std::initializer_list<std::size_t> columns) const {
    for (const std::size_t c : columns)
        if (!Has(c)) return c;
    return std::nullopt;
}

void CsvHeader::Require(std::initializer_list<std::size_t> columns, std::string_view needs) const {
    if (const auto missing = FirstMissing(columns))
        throw Exception("the header has no column '" + names_[*missing] + "'" + std::string(needs));
}

}  // namespace orvane::formats
