// libFuzzer target for the CSV splitter: the pieces that CsvSplitter cuts, each read by a
// CsvReader of its own, must give the records, lines, fields and error that one CsvReader reads
// from the whole input, also when the input fails after some bytes.
//
// Input: byte 0 chooses the piece sizes (bits 0-1: at most 1, 2, 3 or 1000 records; bit 2: at
// least 7 bytes or 1 MiB) and how the input is read (bits 3-4: as it is, failing in small reads,
// failing as a file's buffer fails); byte 1 gives where it fails (bits 0-3: that many sixteenths
// of the text) and the size of the file's buffer (bits 4-7: 1 to 61 bytes, so that a short text
// crosses it); the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ios>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/csv.h"
#include "platform/exceptions.h"
#include "support/failing_input.h"

namespace {

using orvane::formats::CsvPiece;
using orvane::formats::CsvReader;
using orvane::formats::CsvRecord;
using orvane::formats::CsvSplitter;
using orvane::test::FailingInput;

// Every record as read, with its line, and how the reading ended.
struct ReadOut {
    std::vector<std::string> records;
    std::string end;  // the error's message, "read error", or empty at the end of the input

    void Add(const CsvRecord& record, std::size_t line) {
        std::string text = std::to_string(line) + (record.overlong ? " overlong " : " ") +
                           std::to_string(record.text.size()) + ":" + record.text + "|";
        for (std::size_t i = 0; i < record.FieldCount(); ++i)
            text += std::to_string(record.fieldEnds[i]) + ":" + record.fields[i] + "|";
        records.push_back(std::move(text));
    }
};

// Reads records until the end, an error of the reader or a read error; false after an error.
bool ReadRecords(CsvReader& reader, ReadOut& out) {
    CsvRecord record;
    try {
        while (reader.ReadRecord(record)) out.Add(record, reader.RecordLine());
        return true;
    } catch (const orvane::Exception& error) {
        out.end = error.Message();
    } catch (const std::ios_base::failure&) {
        out.end = "read error";
    }
    return false;
}

// A stream over one piece's text after another: a std::istringstream for each piece would cost
// far more than reading the piece.
class PieceBuffer : public std::streambuf {
public:
    void Set(std::string& text) { setg(text.data(), text.data(), text.data() + text.size()); }
};

struct Source {
    std::unique_ptr<std::istringstream> plain;
    std::unique_ptr<FailingInput> failing;

    std::istream& Stream() { return plain ? *plain : failing->Stream(); }
};

Source MakeSource(const std::string& text, unsigned mode, std::size_t goodBytes,
                  std::size_t bufferBytes) {
    Source source;
    if (mode == 0 || mode == 3) {
        source.plain = std::make_unique<std::istringstream>(text);
    } else {
        source.failing = std::make_unique<FailingInput>(
            text, goodBytes,
            mode == 1 ? FailingInput::Reads::kSmallPieces : FailingInput::Reads::kLikeAFile,
            bufferBytes);
    }
    return source;
}

ReadOut ReadWhole(Source source) {
    ReadOut out;
    CsvReader reader(source.Stream(), "input");
    ReadRecords(reader, out);
    return out;
}

ReadOut ReadInPieces(Source source, std::size_t maxRecords, std::size_t maxBytes) {
    ReadOut out;
    CsvReader header(source.Stream(), "input");
    CsvRecord record;
    try {
        if (!header.ReadRecord(record)) return out;
    } catch (const orvane::Exception& error) {
        out.end = error.Message();
        return out;
    } catch (const std::ios_base::failure&) {
        out.end = "read error";
        return out;
    }
    out.Add(record, header.RecordLine());
    CsvSplitter splitter(source.Stream(), header.NextLine());
    CsvPiece piece;
    PieceBuffer buffer;
    std::istream in(&buffer);
    for (;;) {
        bool more = false;
        bool failed = false;
        try {
            more = splitter.ReadPiece(piece, maxRecords, maxBytes);
        } catch (const std::ios_base::failure&) {
            failed = true;
        }
        if (!more && !failed) return out;
        buffer.Set(piece.text);
        CsvReader reader(in, piece.firstLine, "input");
        if (!ReadRecords(reader, out)) return out;
        if (failed) {
            out.end = "read error";
            return out;
        }
    }
}

[[noreturn]] void Fail(const std::string& text, const ReadOut& whole, const ReadOut& pieced) {
    std::fprintf(
        stderr,
        "pieces differ from the whole input for '%s': %zu records ('%s') against %zu ('%s')\n",
        text.c_str(), pieced.records.size(), pieced.end.c_str(), whole.records.size(),
        whole.end.c_str());
    for (std::size_t i = 0; i < whole.records.size() || i < pieced.records.size(); ++i) {
        const std::string a = i < whole.records.size() ? whole.records[i] : "-";
        const std::string b = i < pieced.records.size() ? pieced.records[i] : "-";
        if (a != b) {
            std::fprintf(stderr, "record %zu: whole '%s', pieces '%s'\n", i, a.c_str(), b.c_str());
            break;
        }
    }
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    constexpr std::size_t kRecords[] = {1, 2, 3, 1000};
    const std::size_t maxRecords = kRecords[data[0] & 3];
    const std::size_t maxBytes = (data[0] & 4) != 0 ? std::size_t{1} << 20 : 7;
    const unsigned mode = (data[0] >> 3) & 3;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t goodBytes = text.size() * (data[1] & 15) / 16;
    const std::size_t bufferBytes = 1 + std::size_t{4} * (data[1] >> 4);
    const ReadOut whole = ReadWhole(MakeSource(text, mode, goodBytes, bufferBytes));
    const ReadOut pieced =
        ReadInPieces(MakeSource(text, mode, goodBytes, bufferBytes), maxRecords, maxBytes);
    if (whole.records != pieced.records || whole.end != pieced.end) Fail(text, whole, pieced);
    return 0;
}
