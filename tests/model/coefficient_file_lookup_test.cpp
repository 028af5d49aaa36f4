// The places the default coefficient file is looked for and the one taken.
#include "model/coefficient_file_lookup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

using test::CurrentDirectoryScope;
using test::TemporaryDirectory;

// The current folder is "here"; "first" and "second" are the data folders, in that order.
TEST(DefaultCoefficientFile, TheFirstPlaceThatHoldsOneIsTaken) {
    const struct {
        std::vector<std::string> holding;  // the folders with an aio.bin
        std::string taken;                 // as found: "aio.bin" for the current folder's
    } cases[] = {
        {{"here", "first", "second"}, "aio.bin"},
        {{"here", "second"}, "aio.bin"},
        {{"first", "second"}, "first/aio.bin"},
        {{"second"}, "second/aio.bin"},
    };
    for (const auto& c : cases) {
        TemporaryDirectory directory;
        for (const char* folder : {"here", "first", "second"})
            std::filesystem::create_directory(directory / folder);
        for (const std::string& folder : c.holding)
            test::WriteCoefficientFile(directory / folder / "aio.bin",
                                       test::UniformCoefficients(1));
        const CurrentDirectoryScope here(directory / "here");
        const std::vector<std::filesystem::path> folders{directory / "first", directory / "second"};
        const std::filesystem::path expected =
            c.taken == "aio.bin" ? std::filesystem::path("aio.bin") : directory / c.taken;
        EXPECT_EQ(FindDefaultCoefficientFile(folders, "name one"), expected) << c.taken;
    }
}

// With none anywhere, the message gives every place as a full path, in order, and how to name a
// file; a folder named aio.bin counts as a place that holds one (its reading then says what it is).
TEST(DefaultCoefficientFile, NoneFoundNamesEveryPlaceLooked) {
    TemporaryDirectory directory;
    std::filesystem::create_directory(directory / "here");
    const CurrentDirectoryScope here(directory / "here");
    const std::filesystem::path first = directory / "first", second = directory / "second";
    try {
        FindDefaultCoefficientFile({first, second}, "give one with --coefficients FILE");
        FAIL() << "no error";
    } catch (const NoCoefficientFile& error) {
        EXPECT_EQ(error.Message(), "No coefficient file found (looked for " +
                                       (directory / "here" / "aio.bin").string() + ", " +
                                       (first / "aio.bin").string() + ", " +
                                       (second / "aio.bin").string() +
                                       "); give one with --coefficients FILE");
    }
    std::filesystem::create_directories(second / "aio.bin");
    EXPECT_EQ(FindDefaultCoefficientFile({first, second}, ""), second / "aio.bin");
}

}  // namespace
}  // namespace orvane
