#include "formats/csv.h"

#include "platform/exceptions.h"

namespace orvane::formats {

namespace {

using Traits = std::istream::traits_type;

enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };

}  // namespace

std::string CsvRecord::FirstFieldsText(std::size_t count) const {
    if (count == 0) return {};
    if (FieldCount() == 0) return std::string(count - 1, ',');  // overlong: every field empty
    if (count <= FieldCount()) return text.substr(0, fieldEnds[count - 1]);
    return text + std::string(count - FieldCount(), ',');
}

std::string_view CsvRecord::TextAfterFields(std::size_t count) const {
    if (count == 0 || count >= FieldCount()) return {};
    return std::string_view(text).substr(fieldEnds[count - 1]);
}

std::string CsvReader::SkipByteOrderMark() {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    std::streambuf& buffer = *in_.rdbuf();
    std::string begun;
    while (begun.size() < kMark.size() &&
           Traits::eq_int_type(buffer.sgetc(), Traits::to_int_type(kMark[begun.size()]))) {
        begun += Traits::to_char_type(buffer.sbumpc());
    }
    return begun.size() == kMark.size() ? std::string() : begun;
}

std::string_view CsvReader::ReadLineEnd(char c) {
    if (c == '\n') return "\n";
    std::streambuf& buffer = *in_.rdbuf();
    if (!Traits::eq_int_type(buffer.sgetc(), Traits::to_int_type('\n'))) return "\r";
    buffer.sbumpc();
    return "\r\n";
}

bool CsvReader::ReadRecord(CsvRecord& record) {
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

    // Past the size limit nothing more of the record is kept; only its quotes are followed, so
    // that its end is found in constant memory.
    bool overlong = false;
    auto keepInText = [&](char c) {
        if (overlong) [[unlikely]]
            return;
        record.text += c;
        if (record.text.size() > kMaxRecordBytes) [[unlikely]] {
            overlong = true;
            record.text.clear();
            record.fields.clear();
            record.fieldEnds.clear();
        }
    };
    auto keepInField = [&](char c) {
        if (!overlong) [[likely]]
            currentField() += c;
    };

    State state = State::FieldStart;
    bool readAnything = false;
    if (atInputStart_) {
        atInputStart_ = false;
        // Bytes that begin a mark without completing it begin an unquoted field.
        const std::string begun = SkipByteOrderMark();
        if (!begun.empty()) {
            record.text = begun;
            currentField() = begun;
            state = State::Unquoted;
            readAnything = true;
        }
    }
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
        if (c == '\n' || c == '\r') [[unlikely]] {
            const std::string_view lineEnd = ReadLineEnd(c);
            ++nextLine_;
            if (state != State::Quoted) break;
            for (const char e : lineEnd) {
                keepInText(e);
                keepInField(e);
            }
            continue;
        }
        keepInText(c);
        switch (state) {
            case State::Quoted:
                if (c == '"') {
                    state = State::QuoteInQuoted;
                } else {
                    keepInField(c);
                }
                continue;
            case State::QuoteInQuoted:
                if (c == '"') {  // a doubled quote stands for one
                    keepInField(c);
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
            if (!overlong) {
                record.fieldEnds.push_back(record.text.size() - 1);
                ++fieldCount;
                currentField().clear();
            }
            state = State::FieldStart;
        } else {
            keepInField(c);
            state = State::Unquoted;
        }
    }
    if (!overlong) {
        record.fieldEnds.push_back(record.text.size());
        ++fieldCount;
    }
    record.fields.resize(overlong ? 0 : fieldCount);
    record.overlong = overlong;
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

}  // namespace orvane::formats
