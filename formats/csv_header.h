// The header line of a CSV file whose columns are found by name, in any order among others: the
// one rule of every reader of such a file (batch input, tracks, F10.7 tables, observations,
// reference grids), so that they agree on blanks, on a name given twice and on what is missing.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/csv.h"

namespace orvane::formats {

class CsvHeader {
public:
    // Finds each of `names` among the header's fields, blanks around a field ignored (names
    // compare exactly, case included). Raises Exception "the header names the column 'NAME'
    // twice" for one of `names` given twice, since either field could be the one meant.
    CsvHeader(const CsvRecord& header, std::span<const std::string_view> names);

    // Whether `header` has a field `name`, blanks ignored: for telling formats apart by their
    // header before one is read.
    static bool HasField(const CsvRecord& header, std::string_view name);

    // Whether the header has the column `column` (an index into the names).
    bool Has(std::size_t column) const { return positions_[column].has_value(); }
    // The field of the column in a record; the column must be in the header.
    std::size_t Position(std::size_t column) const { return *positions_[column]; }
    std::string_view Name(std::size_t column) const { return names_[column]; }

    // The header's fields without their blanks, the columns this reader knows and others.
    const std::vector<std::string>& Fields() const { return fields_; }
    std::size_t FieldCount() const { return fields_.size(); }

    // The first of `columns` that the header lacks.
    std::optional<std::size_t> FirstMissing(std::initializer_list<std::size_t> columns) const;
    // Raises Exception "the header has no column 'NAME'" and then `needs` (such as " (it
    // needs date,f107)") for the first of `columns` that the header lacks.
    void Require(std::initializer_list<std::size_t> columns, std::string_view needs = {}) const;

private:
    std::vector<std::string> fields_;  // a copy: the reader reuses its record for the rows
    std::vector<std::string> names_;
    std::vector<std::optional<std::size_t>> positions_;
};

}  // namespace orvane::formats
