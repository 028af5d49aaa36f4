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

std::string ReadAll(const std::string& name) {
    GzipInputFile file(name, "test file");
    return {std::istreambuf_iterator<char>(file.Stream()), {}};
}

std::string ErrorOf(const std::string& name) {
    try {
        ReadAll(name);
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
    testing::TemporaryDirectory directory;
    const std::string text = Text();
    testing::WriteBytes(directory / "plain.csv", {text.begin(), text.end()});
    testing::WriteBytes(directory / "packed.csv.gz", Compressed(text));
    testing::WriteBytes(directory / "empty.csv", {});
    EXPECT_EQ(ReadAll((directory / "plain.csv").string()), text);
    EXPECT_EQ(ReadAll((directory / "packed.csv.gz").string()), text);
    EXPECT_EQ(ReadAll((directory / "empty.csv").string()), "");
}

TEST(GzipInputFile, NamesTheFileAndTheFault) {
    testing::TemporaryDirectory directory;
    const std::string missing = (directory / "missing.csv").string();
    const std::string fifo = (directory / "fifo.csv").string();
    const std::string cut = (directory / "cut.csv.gz").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<unsigned char> packed = Compressed(Text());
    packed.resize(packed.size() / 2);
    testing::WriteBytes(cut, packed);
    EXPECT_EQ(ErrorOf(missing),
              "Cannot open test file '" + missing + "': No such file or directory");
    EXPECT_EQ(ErrorOf(fifo), "Cannot open test file '" + fifo + "': not a regular file");
    EXPECT_EQ(ErrorOf(directory.Path().string()),
              "Cannot open test file '" + directory.Path().string() + "': Is a directory");
    EXPECT_EQ(ErrorOf(cut).rfind("Cannot read test file '" + cut + "': ", 0), 0u) << ErrorOf(cut);
}

}  // namespace
}  // namespace orvane::formats
