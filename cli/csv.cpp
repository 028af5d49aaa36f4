#include "cli/csv.h"

#include "platform/exceptions.h"

namespace orvane::cli {

namespace {

using Traits = std::istream::traits_type;

// Collects the characters of one record (line ends outside quotes excluded) into fields. Past
// the size limit it keeps nothing and only follows the quotes, so that the record's end is
// found in constant memory.
class RecordBuilder {
public:
    RecordBuilder(CsvRecord& record, std::size_t maxBytes) : record_(record), maxBytes_(maxBytes) {
        record_.text.clear();
        record_.fieldEnds.clear();
        record_.overlong = false;
        CurrentField().clear();
    }

    bool InQuotes() const { return state_ == State::Quoted; }

    void Add(char c) {
        Keep(c);
        switch (state_) {
            case State::Quoted:
                if (c == '"') {
                    state_ = State::QuoteInQuoted;
                } else {
                    KeepInField(c);
                }
                return;
            case State::QuoteInQuoted:
                if (c == '"') {  // a doubled quote stands for one
                    KeepInField(c);
                    state_ = State::Quoted;
                    return;
                }
                break;
            case State::FieldStart:
                if (c == '"') {
                    state_ = State::Quoted;
                    return;
                }
                break;
            case State::Unquoted:
                break;
        }
        if (c == ',') {
            EndField(record_.text.size() - 1);
            state_ = State::FieldStart;
        } else {
            KeepInField(c);
            state_ = State::Unquoted;
        }
    }

    void Finish() {
        EndField(record_.text.size());
        record_.fields.resize(record_.FieldCount());
    }

private:
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };

    std::string& CurrentField() {
        if (record_.fields.size() <= fieldCount_) record_.fields.resize(fieldCount_ + 1);
        return record_.fields[fieldCount_];
    }

    void Keep(char c) {
        if (record_.overlong) return;
        record_.text += c;
        if (record_.text.size() > maxBytes_) {
            record_.overlong = true;
            record_.text.clear();
            record_.fields.clear();
            record_.fieldEnds.clear();
        }
    }

    void KeepInField(char c) {
        if (!record_.overlong) CurrentField() += c;
    }

    void EndField(std::size_t end) {
        if (record_.overlong) return;
        record_.fieldEnds.push_back(end);
        ++fieldCount_;
        CurrentField().clear();
    }

    CsvRecord& record_;
    const std::size_t maxBytes_;
    State state_ = State::FieldStart;
    std::size_t fieldCount_ = 0;
};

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
    if (c != '\r') return {};
    std::streambuf& buffer = *in_.rdbuf();
    if (!Traits::eq_int_type(buffer.sgetc(), Traits::to_int_type('\n'))) return "\r";
    buffer.sbumpc();
    return "\r\n";
}

bool CsvReader::ReadRecord(CsvRecord& record) {
    RecordBuilder builder(record, kMaxRecordBytes);
    recordLine_ = nextLine_;
    bool readAnything = false;
    if (atInputStart_) {
        atInputStart_ = false;
        for (const char c : SkipByteOrderMark()) {
            readAnything = true;
            builder.Add(c);
        }
    }
    std::streambuf& buffer = *in_.rdbuf();
    for (;;) {
        const Traits::int_type next = buffer.sbumpc();
        if (Traits::eq_int_type(next, Traits::eof())) {
            if (!readAnything) return false;
            if (builder.InQuotes()) {
                throw Exception("line " + std::to_string(recordLine_) +
                                ": a quoted field is not closed before the end of the input");
            }
            break;
        }
        readAnything = true;
        const char c = Traits::to_char_type(next);
        const std::string_view lineEnd = ReadLineEnd(c);
        if (lineEnd.empty()) {
            builder.Add(c);
            continue;
        }
        ++nextLine_;
        if (!builder.InQuotes()) break;
        for (const char e : lineEnd) builder.Add(e);
    }
    builder.Finish();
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
