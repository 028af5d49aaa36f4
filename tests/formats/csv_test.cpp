#include "formats/csv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ios>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "platform/exceptions.h"
#include "support/failing_input.h"

namespace orvane::formats {
namespace {

std::vector<CsvRecord> ReadAll(const std::string& text) {
    std::istringstream in(text);
    CsvReader reader(in);
    std::vector<CsvRecord> records;
    CsvRecord record;
    while (reader.ReadRecord(record)) records.push_back(record);
    return records;
}

TEST(CsvReader, SplitsRecordsAndFields) {
    const struct {
        const char* input;
        std::vector<std::vector<std::string>> fields;
        std::vector<std::string> texts;
    } cases[] = {
        {"a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}, {"a,b,c", "1,2,3"}},
        {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, {"a,b", "1,2"}},
        {"a,b\r1,2\r", {{"a", "b"}, {"1", "2"}}, {"a,b", "1,2"}},  // line ends of "\r" alone
        {"a\r\nb\rc\nd", {{"a"}, {"b"}, {"c"}, {"d"}}, {"a", "b", "c", "d"}},
        {"a\r\rb\r", {{"a"}, {""}, {"b"}}, {"a", "", "b"}},
        {"\"x\ry\",b\r", {{"x\ry", "b"}}, {"\"x\ry\",b"}},
        {"\xEF\xBB\xBF\"lat\",\"lon\"\n", {{"lat", "lon"}}, {"\"lat\",\"lon\""}},
        {"\xEF\xBB\xBF"
         "a\n\xEF\xBB\xBF"
         "b\n",
         {{"a"},
          {"\xEF\xBB\xBF"
           "b"}},
         {"a",
          "\xEF\xBB\xBF"
          "b"}},
        {"\xEF\xBB\"q\"\n", {{"\xEF\xBB\"q\""}}, {"\xEF\xBB\"q\""}},  // not a whole mark: text
        {"\xEF\xBB\xBF", {}, {}},
        {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}, {"a,b", "1,2"}},  // no line end at the end
        {",\n", {{"", ""}}, {","}},
        {"\n", {{""}}, {""}},
        {"\"x,y\",\"say \"\"hi\"\"\"\n", {{"x,y", "say \"hi\""}}, {"\"x,y\",\"say \"\"hi\"\"\""}},
        {"\"two\nlines\",b\n", {{"two\nlines", "b"}}, {"\"two\nlines\",b"}},
        {"\"a\r\n\"\r\n", {{"a\r\n"}}, {"\"a\r\n\""}},
        {"ab\"c,\"q\"d\n",
         {{"ab\"c", "qd"}},
         {"ab\"c,\"q\"d"}},  // stray quotes taken as they stand
        {" 1 , 2 \n", {{" 1 ", " 2 "}}, {" 1 , 2 "}},
    };
    for (const auto& c : cases) {
        const std::vector<CsvRecord> records = ReadAll(c.input);
        ASSERT_EQ(records.size(), c.fields.size()) << c.input;
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].fields, c.fields[i]) << c.input;
            EXPECT_EQ(records[i].text, c.texts[i]) << c.input;
            EXPECT_EQ(records[i].FieldCount(), c.fields[i].size()) << c.input;
        }
    }
}

TEST(CsvReader, NamesTheLineOfARecord) {
    const struct {
        const char* input;
        std::vector<std::size_t> lines;
    } cases[] = {
        {"h\n\"a\nb\"\nc\n", {1, 2, 4}},
        {"h\r\n\"a\r\nb\"\r\nc\r\n", {1, 2, 4}},
        {"h\r\"a\rb\"\rc\r", {1, 2, 4}},
        {"h\r\n\n\rc", {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.input);
        CsvReader reader(in);
        CsvRecord record;
        std::vector<std::size_t> lines;
        while (reader.ReadRecord(record)) lines.push_back(reader.RecordLine());
        EXPECT_EQ(lines, c.lines) << c.input;
    }
}

TEST(CsvReader, RejectsAQuoteOpenAtTheEnd) {
    EXPECT_THROW(ReadAll("a\n\"never closed\n1,2\n"), Exception);
    EXPECT_THROW(ReadAll("a\n\"" + std::string(CsvReader::kMaxRecordBytes + 1, 'x')), Exception);
    // The message names the source when the reader has one, also the reader of a piece.
    const struct {
        std::string source;
        std::size_t firstLine;
        const char* message;
    } cases[] = {
        {"", 1, "line 2: a quoted field is not closed before the end of the input"},
        {"track file 't.csv'", 1,
         "track file 't.csv', line 2: a quoted field is not closed before the end of the input"},
        {"track file 't.csv'", 40, "track file 't.csv', line 41: a quoted field is not closed"},
    };
    for (const auto& c : cases) {
        std::istringstream in("a\n\"never closed\n1,2\n");
        CsvReader reader =
            c.firstLine == 1 ? CsvReader(in, c.source) : CsvReader(in, c.firstLine, c.source);
        const auto readAll = [&] {
            CsvRecord record;
            while (reader.ReadRecord(record)) {
            }
        };
        EXPECT_THAT(readAll, testing::ThrowsMessage<Exception>(testing::StartsWith(c.message)))
            << c.source;
    }
}

// A record over the limit is read to its end, line ends in quotes included, and marked with
// nothing of it kept; the records after it are read as usual.
TEST(CsvReader, SkipsARecordOverTheLimitToItsEnd) {
    const std::string atLimit(CsvReader::kMaxRecordBytes, 'x');
    const std::string quotedOver =
        "\"" + std::string(CsvReader::kMaxRecordBytes, ',') + "\n,\"\"\r\n\",y";
    const struct {
        std::string input;
        std::vector<bool> overlong;
        std::vector<std::size_t> lines;
    } cases[] = {
        {"a\n" + atLimit + "\nb,c\n", {false, false, false}, {1, 2, 3}},
        {"a\n" + atLimit + "x\nb,c\n", {false, true, false}, {1, 2, 3}},
        {"a\n" + atLimit + "x\r\nb,c\r\n", {false, true, false}, {1, 2, 3}},
        {"a\n" + atLimit + "x\rb,c", {false, true, false}, {1, 2, 3}},
        {"a\n" + quotedOver + "\nb,c\n", {false, true, false}, {1, 2, 5}},
        {std::string(CsvReader::kMaxRecordBytes * 3, ',') + "\nb,c\n", {true, false}, {1, 2}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.input);
        CsvReader reader(in);
        CsvRecord record;
        std::vector<bool> overlong;
        std::vector<std::size_t> lines;
        std::vector<std::string> lastFields;
        while (reader.ReadRecord(record)) {
            overlong.push_back(record.overlong);
            lines.push_back(reader.RecordLine());
            lastFields = record.fields;
            if (record.overlong) {
                EXPECT_EQ(record.text, "");
                EXPECT_EQ(record.FieldCount(), 0u);
            }
        }
        EXPECT_EQ(overlong, c.overlong) << c.input.substr(0, 8);
        EXPECT_EQ(lines, c.lines) << c.input.substr(0, 8);
        EXPECT_EQ(lastFields, (std::vector<std::string>{"b", "c"})) << c.input.substr(0, 8);
    }
    // The last record over the limit.
    EXPECT_TRUE(ReadAll("a\n" + atLimit + "x").back().overlong);
}

// What a reader takes from an input: every record as read, with its line, or the error that
// stopped it.
struct ReadOut {
    std::vector<std::string> records;  // line, overlong, text and fields of each record
    std::string error;

    void Add(const CsvRecord& record, std::size_t line) {
        std::string text =
            std::to_string(line) + (record.overlong ? " overlong " : " ") + record.text + " |";
        for (const std::string& field : record.fields) text += field + "|";
        for (const std::size_t end : record.fieldEnds) text += std::to_string(end) + ";";
        records.push_back(text);
    }
    bool operator==(const ReadOut&) const = default;
};

void ReadRecords(CsvReader& reader, ReadOut& out) {
    CsvRecord record;
    try {
        while (reader.ReadRecord(record)) out.Add(record, reader.RecordLine());
    } catch (const Exception& error) {
        out.error = error.Message();
    }
}

// The header by a reader of the input, the rest in pieces, each by a reader of its own.
ReadOut ReadInPieces(std::istream& in, std::size_t maxRecords, std::size_t maxBytes,
                     std::size_t& pieces) {
    CsvReader headerReader(in);
    ReadOut out;
    CsvRecord record;
    if (!headerReader.ReadRecord(record)) return out;
    out.Add(record, headerReader.RecordLine());
    CsvSplitter splitter(in, headerReader.NextLine());
    CsvPiece piece;
    pieces = 0;
    while (out.error.empty() && splitter.ReadPiece(piece, maxRecords, maxBytes)) {
        ++pieces;
        EXPECT_LE(piece.text.size(), maxBytes + 2 * CsvReader::kMaxRecordBytes);
        std::istringstream pieceIn(piece.text);
        CsvReader reader(pieceIn, piece.firstLine);
        ReadRecords(reader, out);
    }
    return out;
}

ReadOut ReadInPieces(const std::string& text, std::size_t maxRecords, std::size_t maxBytes,
                     std::size_t& pieces) {
    std::istringstream in(text);
    return ReadInPieces(in, maxRecords, maxBytes, pieces);
}

// A stream buffer that holds one byte at a time, as a pipe may give them: every byte read is
// the last of the splitter's block.
class OneByteAtATime : public std::streambuf {
public:
    explicit OneByteAtATime(std::string text) : text_(std::move(text)) {}

protected:
    int_type underflow() override {
        if (given_ == text_.size()) return traits_type::eof();
        char* const byte = text_.data() + given_++;
        setg(byte, byte, byte + 1);
        return traits_type::to_int_type(*byte);
    }

private:
    std::string text_;
    std::size_t given_ = 0;
};

TEST(CsvSplitter, PiecesReadAsTheWholeInputReads) {
    const std::string big(CsvReader::kMaxRecordBytes, 'x');
    const std::string bigLines = [&] {
        std::string text = big;
        for (std::size_t i = 0; i < text.size(); i += 1000) text[i] = i % 3000 == 0 ? '\n' : ',';
        return text;
    }();
    const std::string inputs[] = {
        "h\n1,2\n3,4\n5,6\n",
        "h\r\n1\r\n\r\n2\r3\r\r\n4",  // every line end, blank lines, no final line end
        "h\r1,\"a\r\nb\"\r\n\"c\"\"d\",\"e\"f,g\"h\n\n\"\n\"\r",
        "\xEF\xBB\xBFh,\"i\"\n\"x\ny\",1\n",
        // quotes in every state
        "h\na\"b,\"c\"\"\n\",\"\"\"\"\n,\",\"\"\",\"\n\"\",x\"\"\n\"\n\"\n\"a\"b\"\nc\"\n1\n",
        "h\n1\n\"open\n2\n",  // a quote open at the end, lines after it
        "h\n1\nx,\"" + big + "\n2\n",
        "h\n1\n\"" + bigLines + "\"\n2\n\"" + bigLines + "\",\"" + bigLines + "\"\r\n3\n" + big +
            "\n4\n",
        "h\n1\n\"" + big + "\"\"\n\"\n5\n",  // cut inside quotes, a doubled quote at the cut
        "h\n\"" + big + "\",x",              // overlong at the end, quotes closed
        "h\n" + big + ",\"x",                // overlong at the end, a quote open
        "h\n\"" + big + "\n",                // overlong at the end, the quote never closed
        big + "\n1\n",                       // an overlong header
    };
    for (const std::string& input : inputs) {
        ReadOut whole;
        {
            std::istringstream in(input);
            CsvReader reader(in);
            ReadRecords(reader, whole);
        }
        const std::pair<std::size_t, std::size_t> sizes[] = {{1, 1 << 20}, {3, 7}, {1000, 1 << 20}};
        for (const auto& [maxRecords, maxBytes] : sizes) {
            std::size_t pieces = 0;
            const ReadOut pieced = ReadInPieces(input, maxRecords, maxBytes, pieces);
            EXPECT_EQ(pieced, whole) << input.substr(0, 40) << " in pieces of " << maxRecords
                                     << " records, " << maxBytes << " bytes";
        }
    }
}

// A "\r\n" whose "\r" ends the block the splitter holds is one line end: at the end of its 64 KiB
// block (the header "h\n" read first, so that the splitter's blocks start after it), and with a
// stream that hands out one byte at a time, where every "\r" ends a block.
TEST(CsvSplitter, ALineEndCutByTheBlockIsOneLineEnd) {
    constexpr std::size_t kBlockBytes = std::size_t{1} << 16;
    const std::string beforeCut(kBlockBytes - 1, 'x');
    const std::string inputs[] = {
        "h\n" + beforeCut + "\r\n1\r\n2\n",
        "h\n\"" + beforeCut.substr(1) + "\r\n\"\r\n3\r",  // the cut inside quotes
        "h\n" + beforeCut + "\r\r\n4\r\n",                // a lone "\r" before the cut one
        "h\r\n1\r\n\r\n2\r3\r\r\n4\r\n",
    };
    for (const std::string& input : inputs) {
        ReadOut whole;
        {
            std::istringstream in(input);
            CsvReader reader(in);
            ReadRecords(reader, whole);
        }
        // One or two records a piece, so that a line end counted twice shows in the lines of
        // the next piece, or as a blank record of its own.
        for (const std::size_t maxRecords : {1u, 2u}) {
            std::size_t pieces = 0;
            std::istringstream in(input);
            EXPECT_EQ(ReadInPieces(in, maxRecords, 1 << 20, pieces), whole)
                << input.size() << " bytes in 64 KiB blocks, " << maxRecords << " records a piece";
            OneByteAtATime bytes(input);
            std::istream oneByteIn(&bytes);
            EXPECT_EQ(ReadInPieces(oneByteIn, maxRecords, 1 << 20, pieces), whole)
                << input.size() << " bytes one at a time, " << maxRecords << " records a piece";
        }
    }
}

TEST(CsvSplitter, AReadErrorLeavesTheWholeRecordsBeforeItInThePiece) {
    test::FailingInput in("1,2\n3,\"4\n5\"\n6,7\n", 15);
    CsvSplitter splitter(in.Stream(), 2);
    CsvPiece piece;
    EXPECT_THROW(splitter.ReadPiece(piece, 100, 1000), std::ios_base::failure);
    EXPECT_EQ(piece.text, "1,2\n3,\"4\n5\"\n");
    EXPECT_EQ(piece.firstLine, 2u);
    EXPECT_EQ(piece.records, 2u);
}

// An input that fails after some bytes, handed out in small pieces or as a file's buffer hands
// them out (which reads a large request straight from the file and loses it when that read
// fails): the pieces hold every record that one reader reads before the error, wherever it falls.
TEST(CsvSplitter, AReadErrorKeepsEveryRecordOneReaderReads) {
    std::string text = "id,name,note\n";
    for (int i = 0; i < 4000; ++i)
        text +=
            std::to_string(i) + ",row " + std::to_string(i) + (i % 7 ? ",plain\n" : ",\"a\nb\"\n");
    using Reads = test::FailingInput::Reads;
    for (const Reads reads : {Reads::kSmallPieces, Reads::kLikeAFile}) {
        for (const std::size_t goodBytes : {std::size_t{5}, std::size_t{9000}, std::size_t{70000},
                                            std::size_t{40000}, text.size() - 3}) {
            ReadOut whole;
            {
                test::FailingInput in(text, goodBytes, reads);
                CsvReader reader(in.Stream());
                CsvRecord record;
                EXPECT_THROW(
                    while (reader.ReadRecord(record)) whole.Add(record, reader.RecordLine()),
                    std::ios_base::failure);
            }
            ReadOut pieced;
            {
                test::FailingInput in(text, goodBytes, reads);
                CsvReader headerReader(in.Stream());
                CsvRecord record;
                if (goodBytes > 20) {
                    ASSERT_TRUE(headerReader.ReadRecord(record));
                    pieced.Add(record, headerReader.RecordLine());
                }
                CsvSplitter splitter(in.Stream(), headerReader.NextLine());
                CsvPiece piece;
                bool failed = false;
                while (!failed) {
                    try {
                        if (!splitter.ReadPiece(piece, 1000, 1 << 18)) break;
                    } catch (const std::ios_base::failure&) {
                        failed = true;
                    }
                    std::istringstream pieceIn(piece.text);
                    CsvReader reader(pieceIn, piece.firstLine);
                    ReadRecords(reader, pieced);
                }
                EXPECT_TRUE(failed);
            }
            EXPECT_EQ(pieced, whole) << goodBytes << " good bytes, "
                                     << (reads == Reads::kLikeAFile ? "like a file" : "small");
        }
    }
}

TEST(CsvRecord, FirstFieldsTextCutsOrPads) {
    const CsvRecord record = ReadAll("\"a,b\",c,d\n").front();
    EXPECT_EQ(record.FirstFieldsText(3), "\"a,b\",c,d");
    EXPECT_EQ(record.FirstFieldsText(1), "\"a,b\"");
    EXPECT_EQ(record.FirstFieldsText(5), "\"a,b\",c,d,,");
}

TEST(AppendCsvField, QuotesOnlyWhenNeeded) {
    const struct {
        const char* value;
        const char* written;
    } cases[] = {
        {"plain text", "plain text"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"'x' is \"bad\"", "\"'x' is \"\"bad\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        // A carriage return alone ends a line for the reader: unquoted it would split the record.
        {"carriage\rreturn", "\"carriage\rreturn\""},
        {"\r\n", "\"\r\n\""},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendCsvField(out, c.value);
        EXPECT_EQ(out, c.written);
        // What is written reads back as the value.
        EXPECT_EQ(ReadAll(out + "\n").front().fields.front(), c.value);
    }
}

}  // namespace
}  // namespace orvane::formats
