#include "model/coefficients.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

using test::TemporaryDirectory;
using test::WriteBytes;

std::vector<unsigned char> ZeroFile(std::size_t size = kCoefficientFileBytes) {
    return std::vector<unsigned char>(size, 0);
}

CoefficientSet LoadFromBytes(const std::vector<unsigned char>& bytes) {
    TemporaryDirectory directory;
    WriteBytes(directory / "aio.bin", bytes);
    return LoadCoefficients((directory / "aio.bin").string());
}

struct OffsetCase {
    std::size_t offset;
    unsigned char low, high;
    int16_t expected;
    int16_t (*read)(const CoefficientSet&);
};

// Values at the first and last offsets of every table, and the byte order of a value.
TEST(Coefficients, ValuesAtTableBoundaries) {
    const OffsetCase cases[] = {
        {0, 0x34, 0x12, 4660,
         [](const CoefficientSet& c) { return c.LongitudeTable[0][0][0][0][0]; }},
        {2, 0xFF, 0xFF, -1,
         [](const CoefficientSet& c) { return c.LongitudeTable[0][0][0][0][1]; }},
        {26, 0x00, 0x80, -32768,
         [](const CoefficientSet& c) { return c.LongitudeTable[0][0][0][1][0]; }},
        {2 * (520 * 1 + 130 * 2 + 26 * 3 + 13 * 1 + 5), 0xFF, 0x7F, 32767,
         [](const CoefficientSet& c) { return c.LongitudeTable[1][2][3][1][5]; }},
        {3118, 0x01, 0x00, 1,
         [](const CoefficientSet& c) { return c.LongitudeTable[2][3][4][1][12]; }},
        {3120, 0x02, 0x00, 2, [](const CoefficientSet& c) { return c.UtTable[0][0]; }},
        {3196, 0x03, 0x00, 3, [](const CoefficientSet& c) { return c.UtTable[2][12]; }},
        {3198, 0x04, 0x00, 4, [](const CoefficientSet& c) { return c.SeasonTable[0][0][0]; }},
        {3508, 0x05, 0x00, 5, [](const CoefficientSet& c) { return c.SeasonTable[2][3][12]; }},
        {3510, 0x06, 0x00, 6, [](const CoefficientSet& c) { return c.LatitudeTable[0][0][0][0]; }},
        {3510 + 2 * (300 * 1 + 75 * 2 + 15 * 3 + 7), 0x07, 0x01, 263,
         [](const CoefficientSet& c) { return c.LatitudeTable[1][2][3][7]; }},
        {5308, 0x08, 0x00, 8, [](const CoefficientSet& c) { return c.LatitudeTable[2][3][4][14]; }},
        {5310, 0x09, 0x00, 9, [](const CoefficientSet& c) { return c.FluxTable[0][0][0][0][0]; }},
        {5788, 0x0A, 0xFF, -246,
         [](const CoefficientSet& c) { return c.FluxTable[2][3][4][1][1]; }},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes = ZeroFile();
        bytes[c.offset] = c.low;
        bytes[c.offset + 1] = c.high;
        const CoefficientSet set = LoadFromBytes(bytes);
        EXPECT_EQ(c.read(set), c.expected) << "offset " << c.offset;
        // No other value picked the bytes up.
        const CoefficientBytes encoded = EncodeCoefficients(set);
        EXPECT_EQ(std::vector<unsigned char>(encoded.begin(), encoded.end()), bytes);
    }
}

TEST(Coefficients, BytesAfterTheTablesAreIgnored) {
    const CoefficientSet random = test::RandomCoefficients(7);
    std::vector<unsigned char> bytes = test::CoefficientFileBytes(random);
    const CoefficientSet exact = LoadFromBytes(bytes);
    bytes.insert(bytes.end(), {0xDE, 0xAD, 0xBE, 0xEF, 0x01});
    const CoefficientSet longer = LoadFromBytes(bytes);
    EXPECT_EQ(EncodeCoefficients(exact), EncodeCoefficients(random));
    EXPECT_EQ(EncodeCoefficients(longer), EncodeCoefficients(random));
}

TEST(Coefficients, ShortFilesAreRejectedWithTheirLength) {
    for (std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{3120}, std::size_t{5789}}) {
        TemporaryDirectory directory;
        const std::string file = (directory / "aio.bin").string();
        WriteBytes(file, ZeroFile(size));
        EXPECT_THAT([&] { LoadCoefficients(file); },
                    testing::ThrowsMessage<Exception>(testing::StrEq(
                        "Coefficient file '" + file + "' is too short: " + std::to_string(size) +
                        " of 5790 bytes")));
    }
}

TEST(Coefficients, UnreadableFilesNameTheFileAndTheReason) {
    TemporaryDirectory directory;
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {(directory / "missing.bin").string(), "Cannot open coefficient file '" +
                                                   (directory / "missing.bin").string() +
                                                   "': No such file or directory"},
        {directory.Path().string(),
         "Cannot read coefficient file '" + directory.Path().string() + "': Is a directory"},
    };
    for (const auto& c : cases) {
        EXPECT_THAT([&] { LoadCoefficients(c.file); },
                    testing::ThrowsMessage<Exception>(testing::StrEq(c.message)));
    }
}

// Opening a FIFO for reading waits for a writer: the loader must refuse it at once. Should it
// wait after all, a writer that opens and closes the FIFO lets it go on, and the test fails on
// its message instead of hanging.
std::string LoadMessage(const std::string& file) {
    auto load = std::async(std::launch::async, [&]() -> std::string {
        try {
            LoadCoefficients(file);
            return "accepted";
        } catch (const Exception& e) {
            return e.what();
        }
    });
    if (load.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        const int writer = open(file.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) close(writer);
    }
    return load.get();
}

TEST(Coefficients, AFileThatIsNotRegularIsRefusedAtOnce) {
    TemporaryDirectory directory;
    const std::string fifo = (directory / "aio.bin").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(LoadMessage(fifo), "Coefficient file '" + fifo + "' is not a regular file");
    // A device that reads without end is no coefficient file either.
    EXPECT_EQ(LoadMessage("/dev/zero"), "Coefficient file '/dev/zero' is not a regular file");
}

}  // namespace
}  // namespace orvane
