#include "platform/atomic_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "platform/exceptions.h"

namespace orvane {

namespace {

std::string Reason(int error) {
    return error != 0 ? std::strerror(error) : "unknown error";
}

// The permissions a newly created file would get: 0666 less the umask.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

AtomicOutputFile::AtomicOutputFile(const std::string& name) : name_(name), stream_(&std::cout) {
    if (name.empty() || name == "-") return;
    std::filesystem::path target(name);
    std::error_code ignored;
    if (std::filesystem::is_directory(target, ignored)) {
        throw Exception("cannot write output file '" + name + "': it is a directory");
    }
    // A link is followed: the file it leads to is replaced, the link stays.
    if (std::filesystem::is_symlink(target, ignored))
        target = std::filesystem::weakly_canonical(target, ignored);
    const auto status = std::filesystem::status(target, ignored);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        // A device or a pipe (/dev/null, a FIFO) is written in place: it cannot be replaced.
        file_ = std::make_unique<std::ofstream>(target, std::ios::binary);
        if (!file_->is_open())
            throw Exception("cannot write output file '" + name + "': " + Reason(errno));
        stream_ = file_.get();
        return;
    }
    // Beside the target, so that the rename stays within one file system.
    const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
    std::string pattern = (directory / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0)
        throw Exception("cannot write output file '" + name + "': " + Reason(errno));
    fchmod(descriptor, NewFileMode());
    close(descriptor);
    temporary_ = pattern;
    renameTo_ = target.string();
    file_ = std::make_unique<std::ofstream>(temporary_, std::ios::binary | std::ios::trunc);
    if (!file_->is_open()) {
        const int error = errno;
        Discard();
        throw Exception("cannot write output file '" + name + "': " + Reason(error));
    }
    stream_ = file_.get();
}

AtomicOutputFile::~AtomicOutputFile() {
    Discard();
}

void AtomicOutputFile::Discard() noexcept {
    if (temporary_.empty()) return;
    file_.reset();
    std::remove(temporary_.c_str());
    temporary_.clear();
}

void AtomicOutputFile::Commit() {
    errno = 0;
    stream_->flush();
    if (!file_) {
        if (!*stream_) throw Exception("cannot write standard output: " + Reason(errno));
        return;
    }
    file_->close();
    if (!*file_) {
        const int error = errno;
        Discard();
        throw Exception("cannot write output file '" + name_ + "': " + Reason(error));
    }
    if (temporary_.empty()) return;  // written in place
    if (std::rename(temporary_.c_str(), renameTo_.c_str()) != 0) {
        const int error = errno;
        Discard();
        throw Exception("cannot write output file '" + name_ + "': " + Reason(error));
    }
    temporary_.clear();
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicOutputFile file(path);
    file.Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.Commit();
}

}  // namespace orvane
