// Output files that appear under their name only when complete: the text or bytes go to a
// temporary file beside the target, which is renamed to the target by Commit(). A run that
// fails or is interrupted leaves no half-written file under the requested name.
//
// The name is taken as the shell's `>` takes it: a symbolic link is followed (a dangling one
// creates the file it names), a file the user may not write is refused, and a file that is
// replaced keeps its permissions (and its owner, where the user may give it).
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

struct stat;

namespace orvane {

class ReasonKeepingBuffer;

class AtomicOutputFile {
public:
    // An empty name or "-" writes to standard output directly, and so is a device or a pipe
    // (/dev/null) written in place. Otherwise the temporary file is made at once, so that an
    // unwritable place fails before any work is done: Exception "cannot write output file 'x':
    // <reason>".
    explicit AtomicOutputFile(const std::string& name);
    ~AtomicOutputFile();  // removes the temporary file when Commit() was not reached
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    std::ostream& Stream() { return *stream_; }

    // Flushes, closes and renames the file to its name; raises Exception when anything could
    // not be written, with the system's reason for the first write that failed (and removes the
    // temporary file).
    void Commit();

private:
    void OpenTarget();  // the temporary file, or the device written in place
    void OpenInPlace(const std::filesystem::path& target);
    // `replaced` is the status of the file the target replaces, null for a new file.
    void OpenTemporary(const std::filesystem::path& target, const struct stat* replaced);
    void Discard() noexcept;
    [[noreturn]] void RaiseOpenError(int error);
    [[noreturn]] void RaiseWriteError(int error);

    std::string name_;
    std::string temporary_;
    std::string renameTo_;  // the file itself, also when `name_` is a link to it
    std::unique_ptr<std::ofstream> file_;
    std::unique_ptr<ReasonKeepingBuffer> buffer_;  // in front of the file or standard output
    std::unique_ptr<std::ostream> stream_;
    bool finished_ = false;  // Commit() was called, whether it succeeded or not
};

// Writes the bytes to `path` through an AtomicOutputFile.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace orvane
