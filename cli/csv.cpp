#include "cli/csv.h"

#include "platform/exceptions.h"

namespace orvane::cli {

std::string CsvRecord::FirstFieldsText(std::size_t count) const {
    if (count == FieldCount()) return text;
    std::string out;
    if (count < FieldCount()) {
        out.assign(text, 0, fieldEnds[count - 1]);
    } else {
        out = text;
        out.append(count - FieldCount(), ',');
    }
    return out;
}

bool CsvReader::ReadRecord(CsvRecord& record) {
    using Traits = std::istream::traits_type;
    std::streambuf& buffer = *in_.rdbuf();
    record.text.clear();
    record.fieldEnds.clear();
    std::size_t fieldCount = 0;
    auto currentField = [&]() -> std::string& {
        if (record.fields.size() <= fieldCount) record.fields.resize(fieldCount + 1);
        return record.fields[fieldCount];
    };
    currentField().clear();
    recordLine_ = nextLine_;

    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted } state = State::FieldStart;
    bool readAnything = false;
    for (;;) {
        const Traits::int_type next = buffer.sbumpc();
        if (Traits::eq_int_type(next, Traits::eof())) {
            if (!readAnything) return false;
            if (state == State::Quoted) {
                throw Exception("line " + std::to_string(recordLine_) +
                                ": a quoted field is not closed before the end of the input");
            }
            break;
        }
        readAnything = true;
        const char c = Traits::to_char_type(next);
        if (c == '\n') {
            ++nextLine_;
            if (state != State::Quoted) break;
        }
        record.text += c;
        if (record.text.size() > kMaxRecordBytes) {
            throw Exception("line " + std::to_string(recordLine_) + ": a record longer than " +
                            std::to_string(kMaxRecordBytes) + " bytes (a quote not closed?)");
        }
        switch (state) {
            case State::Quoted:
                if (c == '"') {
                    state = State::QuoteInQuoted;
                } else {
                    currentField() += c;
                }
                continue;
            case State::QuoteInQuoted:
                if (c == '"') {  // a doubled quote stands for one
                    currentField() += c;
                    state = State::Quoted;
                    continue;
                }
                break;
            case State::FieldStart:
                if (c == '"') {
                    state = State::Quoted;
                    continue;
                }
                break;
            case State::Unquoted:
                break;
        }
        if (c == ',') {
            record.fieldEnds.push_back(record.text.size() - 1);
            ++fieldCount;
            currentField().clear();
            state = State::FieldStart;
        } else {
            currentField() += c;
            state = State::Unquoted;
        }
    }
    // A "\r" before the line end belongs to the line end.
    if (!record.text.empty() && record.text.back() == '\r' && state != State::Quoted) {
        record.text.pop_back();
        std::string& last = currentField();
        if (!last.empty() && last.back() == '\r') last.pop_back();
    }
    record.fieldEnds.push_back(record.text.size());
    ++fieldCount;
    record.fields.resize(fieldCount);
    return true;
}

void AppendCsvField(std::string& out, std::string_view value) {
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += value;
        return;
    }
    out += '"';
    for (const char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace orvane::cli
