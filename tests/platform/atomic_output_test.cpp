// Output files that appear under their name only when complete.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/atomic_output.h"
#include "platform/exceptions.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AtomicOutputFile, TheNameAppearsOnlyWhenComplete) {
    testing::TemporaryDirectory directory;
    const std::string name = (directory / "out.txt").string();
    {
        AtomicOutputFile out(name);
        out.Stream() << "partial";
        EXPECT_FALSE(std::filesystem::exists(name));
    }  // not committed: nothing stays behind
    EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));

    testing::WriteBytes(name, {'o', 'l', 'd'});
    {
        AtomicOutputFile out(name);
        out.Stream() << "new";
        EXPECT_EQ(ReadText(name), "old");
        out.Commit();
    }
    EXPECT_EQ(ReadText(name), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.Path()), {}), 1);
    // A link keeps leading to the file; a device is written in place, not replaced.
    std::filesystem::create_symlink(name, directory / "link.txt");
    {
        AtomicOutputFile out((directory / "link.txt").string());
        out.Stream() << "through the link";
        out.Commit();
    }
    EXPECT_TRUE(std::filesystem::is_symlink(directory / "link.txt"));
    EXPECT_EQ(ReadText(name), "through the link");
    const std::filesystem::path pipe = directory / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string piped;
    std::thread reader([&] { piped = ReadText(pipe); });
    try {
        AtomicOutputFile out(pipe.string());
        out.Stream() << "through the pipe";
        out.Commit();
    } catch (const Exception& error) {
        ADD_FAILURE() << error.what();
        std::ofstream release(pipe);  // lets the reader finish
    }
    reader.join();
    EXPECT_EQ(piped, "through the pipe");
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.Path()), {}), 3);
    EXPECT_THROW(AtomicOutputFile((directory / "missing" / "out.txt").string()), Exception);
    EXPECT_THROW(AtomicOutputFile(directory.Path().string()), Exception);  // a directory
}

// A write that fails long before the end (a full disk) is reported with the system's reason,
// however much was written after it, for a device written in place and for a new file alike.
TEST(AtomicOutputFile, AFailedWriteIsReportedWithItsReason) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string full = std::strerror(ENOSPC);
    const std::string line(99, 'x');
    for (int lines : {1, 10'000}) {
        try {
            AtomicOutputFile out("/dev/full");
            for (int i = 0; i < lines; ++i) out.Stream() << line << '\n';
            out.Commit();
            ADD_FAILURE() << lines << " lines: no error";
        } catch (const Exception& error) {
            EXPECT_EQ(std::string(error.what()), "cannot write output file '/dev/full': " + full)
                << lines << " lines";
        }
    }
}

}  // namespace
}  // namespace orvane
