// Output files that appear under their name only when complete.
#include "platform/atomic_output.h"

#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/exceptions.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AtomicOutputFile, TheNameAppearsOnlyWhenComplete) {
    test::TemporaryDirectory directory;
    const std::string name = (directory / "out.txt").string();
    {
        AtomicOutputFile out(name);
        out.Stream() << "partial";
        EXPECT_FALSE(std::filesystem::exists(name));
    }  // not committed: nothing stays behind
    EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));

    test::WriteBytes(name, {'o', 'l', 'd'});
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
        const auto writeAndCommit = [&] {
            AtomicOutputFile out("/dev/full");
            for (int i = 0; i < lines; ++i) out.Stream() << line << '\n';
            out.Commit();
        };
        EXPECT_THAT(writeAndCommit, testing::ThrowsMessage<Exception>(testing::StrEq(
                                        "cannot write output file '/dev/full': " + full)))
            << lines << " lines";
    }
}

std::vector<std::string> Entries(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes `text` to `name` and commits; returns "" or the message of the error.
std::string WriteOutput(const std::string& name, const std::string& text = "new") {
    try {
        AtomicOutputFile out(name);
        out.Stream() << text;
        out.Commit();
        return "";
    } catch (const Exception& error) {
        return error.what();
    }
}

std::string ErrorOf(const std::string& name, int error) {
    return "cannot write output file '" + name + "': " + std::strerror(error);
}

mode_t Permissions(const std::filesystem::path& file) {
    struct stat status {};
    if (stat(file.c_str(), &status) != 0) return 0;
    return status.st_mode & 07777;
}

// A link is followed to the file it names, also when that file does not exist yet; the links
// stay links. A link that leads round in a circle fails, as it does for the shell.
TEST(AtomicOutputFile, LinksAreFollowedToTheFileTheyName) {
    test::TemporaryDirectory directory;
    std::filesystem::create_directory(directory / "folder");
    std::filesystem::create_symlink("made.txt", directory / "folder" / "dangling");
    std::filesystem::create_symlink("folder/dangling", directory / "chain");
    std::filesystem::create_symlink(directory / "absolute.txt", directory / "absolute");
    const struct {
        std::filesystem::path link;
        std::filesystem::path file;
    } cases[] = {
        {directory / "folder" / "dangling", directory / "folder" / "made.txt"},
        {directory / "chain", directory / "folder" / "made.txt"},  // now leads to a file
        {directory / "absolute", directory / "absolute.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WriteOutput(c.link.string(), c.link.string()), "");
        EXPECT_TRUE(std::filesystem::is_symlink(c.link)) << c.link;
        EXPECT_EQ(ReadText(c.file), c.link.string());
    }
    EXPECT_EQ(Entries(directory.Path()),
              (std::vector<std::string>{"absolute", "absolute.txt", "chain", "folder"}));
    EXPECT_EQ(Entries(directory / "folder"), (std::vector<std::string>{"dangling", "made.txt"}));

    const std::string loop = (directory / "loop").string();
    std::filesystem::create_symlink("loop", loop);
    EXPECT_EQ(WriteOutput(loop), ErrorOf(loop, ELOOP));
    EXPECT_TRUE(std::filesystem::is_symlink(loop));
    EXPECT_EQ(Entries(directory.Path()).size(), 5u);
}

// When the final rename fails (here: the folder is gone), the error says so, nothing is left,
// and the file object is still sound to destroy.
TEST(AtomicOutputFile, AFailedRenameIsReportedAndLeavesNothing) {
    test::TemporaryDirectory directory;
    const std::filesystem::path folder = directory / "folder";
    const std::string name = (folder / "out.txt").string();
    std::filesystem::create_directory(folder);
    std::string message;
    try {
        AtomicOutputFile out(name);
        out.Stream() << std::string(100'000, 'x');
        std::filesystem::remove_all(folder);
        out.Commit();
    } catch (const Exception& error) {
        message = error.what();
    }
    EXPECT_EQ(message, ErrorOf(name, ENOENT));
    EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
}

// The temporary name fits the folder however long the name is that the folder takes, and is not
// cut inside a UTF-8 character; a name longer than the folder takes fails at once.
TEST(AtomicOutputFile, NamesUpToTheLongestTheFolderTakes) {
    test::TemporaryDirectory directory;
    const long limit = pathconf(directory.Path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 20);
    const auto longest = static_cast<std::size_t>(limit);
    const std::string umlaut = "\xc3\xa4";
    // ".NAME.tmp-XXXXXX" is 12 bytes longer than NAME: this cut falls between the umlaut's bytes.
    const std::string cutInside = std::string(longest - 13, 'd') + umlaut + std::string(11, 'e');
    ASSERT_EQ(cutInside.size(), longest);
    for (const std::string& name : {std::string(longest - 12, 'a'), std::string(longest - 11, 'b'),
                                    std::string(longest, 'c'), cutInside}) {
        const std::filesystem::path file = directory / name;
        {
            AtomicOutputFile out(file.string());
            const std::vector<std::string> during = Entries(directory.Path());
            ASSERT_EQ(during.size(), 1u);
            const std::string stem = during[0].substr(1, during[0].size() - 12);
            EXPECT_TRUE(name.starts_with(stem)) << during[0];
            EXPECT_TRUE(stem.size() == name.size() || (name[stem.size()] & 0xC0) != 0x80)
                << during[0];
            out.Stream() << name;
            out.Commit();
        }
        EXPECT_EQ(ReadText(file), name);
        EXPECT_EQ(Entries(directory.Path()), std::vector<std::string>{name});
        std::filesystem::remove(file);
    }
    const std::string tooLong = (directory / std::string(longest + 1, 'g')).string();
    EXPECT_EQ(WriteOutput(tooLong), ErrorOf(tooLong, ENAMETOOLONG));
    EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
}

// Runs `work` as the user "nobody" when the tests run as root (in a child process), else as the
// user who runs them; returns what `work` returns.
std::string AsOrdinaryUser(const std::filesystem::path& directory,
                           const std::function<std::string()>& work) {
    if (geteuid() != 0) return work();
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) return "no user nobody";
    // The user owns the folder and what is in it, as in a home directory.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
        if (lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return "lchown";
    if (chown(directory.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return "chown";
    int channel[2];
    if (pipe(channel) != 0) return "pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string result = "cannot become nobody";
        if (setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 &&
            setuid(nobody->pw_uid) == 0)
            result = work();
        if (write(channel[1], result.data(), result.size()) < 0) _exit(2);
        _exit(0);
    }
    close(channel[1]);
    std::string result;
    char buffer[512];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, got);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return result;
}

// A file the user may not write is refused, as the shell's `>` refuses it; root may write it, as
// with the shell. A file that is replaced keeps its permissions.
TEST(AtomicOutputFile, PermissionsOfTheFileDecideAndAreKept) {
    test::TemporaryDirectory directory;
    const std::filesystem::path readOnly = directory / "read-only.txt";
    const std::filesystem::path shared = directory / "shared.txt";
    test::WriteBytes(readOnly, {'o', 'l', 'd'});
    test::WriteBytes(shared, {'o', 'l', 'd'});
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0660), 0);

    const std::string refused =
        AsOrdinaryUser(directory.Path(), [&] { return WriteOutput(readOnly.string()); });
    EXPECT_EQ(refused, ErrorOf(readOnly.string(), EACCES));
    EXPECT_EQ(ReadText(readOnly), "old");
    const std::string replaced =
        AsOrdinaryUser(directory.Path(), [&] { return WriteOutput(shared.string()); });
    EXPECT_EQ(replaced, "");
    EXPECT_EQ(ReadText(shared), "new");
    EXPECT_EQ(Permissions(shared), 0660u);
    EXPECT_EQ(Entries(directory.Path()), (std::vector<std::string>{"read-only.txt", "shared.txt"}));

    if (geteuid() == 0) {  // root writes a read-only file, and it stays read-only
        EXPECT_EQ(WriteOutput(readOnly.string()), "");
        EXPECT_EQ(ReadText(readOnly), "new");
        EXPECT_EQ(Permissions(readOnly), 0444u);
        struct stat status {};
        ASSERT_EQ(stat(readOnly.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, getpwnam("nobody")->pw_uid);  // and keeps its owner
    }
}

// A new file gets the permissions the shell's ">" would give it: 0666 less the umask, not the
// 0600 of the temporary file it is written as.
TEST(AtomicOutputFile, ANewFileGetsThePermissionsTheUmaskAllows) {
    test::TemporaryDirectory directory;
    const mode_t saved = umask(0);
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
        umask(mask);
        const std::filesystem::path file = directory / ("new-" + std::to_string(mask));
        EXPECT_EQ(WriteOutput(file.string()), "");
        EXPECT_EQ(Permissions(file), 0666u & ~mask) << "umask " << mask;
    }
    umask(saved);
}

}  // namespace
}  // namespace orvane
