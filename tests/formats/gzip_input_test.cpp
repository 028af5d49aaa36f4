#include "formats/gzip_input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "support/coefficient_fixture.h"

namespace orvane::formats {
namespace {

std::vector<unsigned char> Compressed(const std::string& text) {
    uLongf size = compressBound(static_cast<uLong>(text.size())) + 32;
    std::vector<unsigned char> out(size);
    z_stream stream{};
    // windowBits 15 + 16: a gzip wrapper, as gzip(1) writes.
    EXPECT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string ReadAll(const std::string& name, std::size_t maxBytes = kNoSizeLimit) {
    GzipInputFile file(name, "test file", maxBytes);
    return {std::istreambuf_iterator<char>(file.Stream()), {}};
}

std::string ErrorOf(const std::string& name, std::size_t maxBytes = kNoSizeLimit) {
    try {
        ReadAll(name, maxBytes);
    } catch (const Exception& error) {
        return error.Message();
    }
    return "";
}

// Longer than one read of the buffer, so that refills are crossed.
std::string Text() {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "lat,lon," + std::to_string(i) + "\n";
    return text;
}

TEST(GzipInputFile, ReadsCompressedAndPlainFilesAlike) {
    test::TemporaryDirectory directory;
    const std::string text = Text();
    test::WriteBytes(directory / "plain.csv", {text.begin(), text.end()});
    test::WriteBytes(directory / "packed.csv.gz", Compressed(text));
    test::WriteBytes(directory / "empty.csv", {});
    EXPECT_EQ(ReadAll((directory / "plain.csv").string()), text);
    EXPECT_EQ(ReadAll((directory / "packed.csv.gz").string()), text);
    EXPECT_EQ(ReadAll((directory / "empty.csv").string()), "");
}

TEST(GzipInputFile, NamesTheFileAndTheFault) {
    test::TemporaryDirectory directory;
    const std::string missing = (directory / "missing.csv").string();
    const std::string fifo = (directory / "fifo.csv").string();
    const std::string cut = (directory / "cut.csv.gz").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<unsigned char> packed = Compressed(Text());
    packed.resize(packed.size() / 2);
    test::WriteBytes(cut, packed);
    EXPECT_EQ(ErrorOf(missing),
              "Cannot open test file '" + missing + "': No such file or directory");
    EXPECT_EQ(ErrorOf(fifo), "Cannot open test file '" + fifo + "': not a regular file");
    EXPECT_EQ(ErrorOf(directory.Path().string()),
              "Cannot open test file '" + directory.Path().string() + "': Is a directory");
    EXPECT_EQ(ErrorOf(cut).rfind("Cannot read test file '" + cut + "': ", 0), 0u) << ErrorOf(cut);
}

// Text beyond the limit is refused by name, however well it compresses: a file of blank lines
// that expands a thousandfold stops at the limit, a file of the limit's size is read.
TEST(GzipInputFile, RefusesTextBeyondItsLimit) {
    test::TemporaryDirectory directory;
    const std::string text = Text();
    const std::string blank = (directory / "blank.csv.gz").string();
    const std::string plain = (directory / "plain.csv").string();
    test::WriteBytes(blank, Compressed(std::string(std::size_t{4} << 20, '\n')));
    test::WriteBytes(plain, {text.begin(), text.end()});
    const struct {
        std::string file;
        std::size_t maxBytes;
        std::string error;  // empty: read whole
    } cases[] = {
        {blank, std::size_t{1} << 20,
         "Cannot read test file '" + blank +
             "': it holds more than 1 MiB, the most a test file may hold"},
        {blank, std::size_t{4} << 20, ""},
        {plain, text.size() - 1,
         "it holds more than " + std::to_string(text.size() - 1) + " bytes"},
        {plain, text.size(), ""},
        {plain, 3072, "it holds more than 3 KiB"},
    };
    for (const auto& c : cases) {
        if (c.error.empty()) {
            EXPECT_EQ(ReadAll(c.file, c.maxBytes).size(), c.file == blank ? 4u << 20 : text.size());
        } else {
            EXPECT_NE(ErrorOf(c.file, c.maxBytes).find(c.error), std::string::npos)
                << ErrorOf(c.file, c.maxBytes);
        }
    }
}

}  // namespace
}  // namespace orvane::formats
