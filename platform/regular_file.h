// Opening a named input file that must be a regular file, without ever waiting on it: opening a
// FIFO for reading blocks until a writer comes, and a terminal or some devices block on the first
// read. Such a name is refused at once instead.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace orvane {

// A file descriptor, closed with its owner.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return descriptor_; }
    bool IsOpen() const { return descriptor_ >= 0; }
    int Release() noexcept;  // hands the descriptor on (to gzdopen, fdopen) without closing it

private:
    int descriptor_ = -1;
};

struct RegularFileOpening {
    enum class Outcome {
        kOpened,      // `file` is open for reading
        kCannotOpen,  // `error` holds errno of open()
        kDirectory,   // a directory
        kNotRegular,  // a FIFO, socket or device
    };
    Outcome outcome = Outcome::kCannotOpen;
    int error = 0;
    FileDescriptor file;
};

// Opens `name` for reading without blocking and checks that it is a regular file; the caller
// words the message for each outcome. The descriptor that is returned reads in blocking mode.
RegularFileOpening OpenRegularFileForReading(const std::string& name);

// Reads until `bytes` is full or the file ends; returns the number of bytes read, or -1 with
// errno set when a read fails.
long ReadFully(const FileDescriptor& file, std::span<unsigned char> bytes);

}  // namespace orvane
