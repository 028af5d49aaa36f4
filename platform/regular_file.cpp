/*
 * Opens an input file by name and reads it through a descriptor that has one owner at a time. The
 * kind of file is checked on the descriptor already open, not on the name, so the answer holds for
 * the very file that is read later. Each refusal returns with no descriptor left open.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace orvane {

FileDescriptor::~FileDescriptor() {
    if (descriptor_ >= 0) close(descriptor_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) close(descriptor_);
        // Release leaves -1 in `other`, so its destructor does not close the descriptor now held
        // here.
        descriptor_ = other.Release();
    }
    return *this;
}

int FileDescriptor::Release() noexcept {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

RegularFileOpening OpenRegularFileForReading(const std::string& name) {
    using Outcome = RegularFileOpening::Outcome;
    RegularFileOpening opening;
    // O_NONBLOCK makes open() of a FIFO return at once; for a regular file it changes nothing.
    opening.file = FileDescriptor(open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!opening.file.IsOpen()) {
        opening.error = errno;
        return opening;
    }
    struct stat status {};
    if (fstat(opening.file.Get(), &status) != 0) {
        // Saved before the next line closes the descriptor, because close may change errno.
        opening.error = errno;
        opening.file = FileDescriptor();
        return opening;
    }
    if (!S_ISREG(status.st_mode)) {
        opening.outcome = S_ISDIR(status.st_mode) ? Outcome::kDirectory : Outcome::kNotRegular;
        opening.error = S_ISDIR(status.st_mode) ? EISDIR : 0;
        opening.file = FileDescriptor();
        return opening;
    }
    const int flags = fcntl(opening.file.Get(), F_GETFL);
    if (flags >= 0) fcntl(opening.file.Get(), F_SETFL, flags & ~O_NONBLOCK);
    opening.outcome = Outcome::kOpened;
    return opening;
}

long ReadFully(const FileDescriptor& file, std::span<unsigned char> bytes) {
    std::size_t count = 0;
    while (count < bytes.size()) {
        const ssize_t got = ::read(file.Get(), bytes.data() + count, bytes.size() - count);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        // A read may return less than asked: with 4 of 10 bytes got, the next asks for 6 at offset
        // 4.
        count += static_cast<std::size_t>(got);
    }
    return static_cast<long>(count);
}

}  // namespace orvane
