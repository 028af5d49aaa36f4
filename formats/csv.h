// Comma-separated records read and written one at a time, so that a file of any length passes
// through in constant memory.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::formats {

// One record: its text as read (without the line end) and its field values with quotes
// removed. `fieldEnds[i]` is the offset in `text` just after field i. A record longer than the
// reader's limit keeps neither text nor fields: it is `overlong`, with no fields.
struct CsvRecord {
    std::string text;
    std::vector<std::string> fields;
    std::vector<std::size_t> fieldEnds;
    bool overlong = false;

    std::size_t FieldCount() const { return fieldEnds.size(); }
    // The text of the first `count` fields as read, with empty fields added when there are
    // fewer.
    std::string FirstFieldsText(std::size_t count) const;
    // The text after the first `count` fields, from the comma before the next field on; empty
    // when there are no more.
    std::string_view TextAfterFields(std::size_t count) const;
};

// Reads records separated by "\n", "\r\n" or "\r". A field in double quotes may hold commas,
// line ends and doubled quotes. A quote inside an unquoted field, or text after a closing quote,
// is taken as it stands. A UTF-8 byte-order mark at the start of the input is skipped.
class CsvReader {
public:
    static constexpr std::size_t kMaxRecordBytes = 1 << 20;

    explicit CsvReader(std::istream& in) : in_(in) {}

    // False at the end of the input. A record longer than kMaxRecordBytes is read to its end and
    // returned as overlong. A quote still open at the end raises Exception naming the line.
    bool ReadRecord(CsvRecord& record);

    // The line on which the last record read began (1 for the first).
    std::size_t RecordLine() const { return recordLine_; }

private:
    // The bytes at the start of the input that begin a byte-order mark without completing it.
    std::string SkipByteOrderMark();
    // The line end that begins with `c`, "\n" or "\r" (which may be followed by "\n").
    std::string_view ReadLineEnd(char c);

    std::istream& in_;
    bool atInputStart_ = true;
    std::size_t nextLine_ = 1;
    std::size_t recordLine_ = 0;
};

// Appends a field value, in quotes when it holds a comma, a quote or a line end.
void AppendCsvField(std::string& out, std::string_view value);

}  // namespace orvane::formats
