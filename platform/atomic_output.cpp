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

// Collects output in its own buffer and hands it on to another one, keeping the system's reason
// for the first hand-over that failed: a stream only remembers that it failed, and by the time
// the failure is reported errno has long been overwritten.
class ReasonKeepingBuffer : public std::streambuf {
public:
    explicit ReasonKeepingBuffer(std::streambuf* target) : target_(target) {
        setp(space_, space_ + sizeof space_);
    }

    // errno of the first failed write, EIO when the system gave none, 0 while all went well.
    int FirstError() const { return firstError_; }

protected:
    int_type overflow(int_type c) override {
        if (!HandOver()) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return sputc(traits_type::to_char_type(c));
    }

    int sync() override {
        if (!HandOver()) return -1;
        errno = 0;
        if (target_->pubsync() == 0) return 0;
        Keep(errno);
        return -1;
    }

private:
    bool HandOver() {
        const std::streamsize size = pptr() - pbase();
        errno = 0;
        const std::streamsize written = size > 0 ? target_->sputn(pbase(), size) : 0;
        setp(space_, space_ + sizeof space_);
        if (written == size) return true;
        Keep(errno);
        return false;
    }

    void Keep(int error) {
        if (firstError_ == 0) firstError_ = error != 0 ? error : EIO;
    }

    std::streambuf* target_;
    char space_[8192];
    int firstError_ = 0;
};

AtomicOutputFile::AtomicOutputFile(const std::string& name) : name_(name) {
    OpenTarget();
    buffer_ = std::make_unique<ReasonKeepingBuffer>(file_ ? file_->rdbuf() : std::cout.rdbuf());
    stream_ = std::make_unique<std::ostream>(buffer_.get());
}

void AtomicOutputFile::OpenTarget() {
    const std::string& name = name_;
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
}

AtomicOutputFile::~AtomicOutputFile() {
    // What was written in place (standard output, a device) cannot be taken back: hand it on.
    if (temporary_.empty() && stream_) stream_->flush();
    Discard();
}

void AtomicOutputFile::Discard() noexcept {
    if (temporary_.empty()) return;
    file_.reset();
    std::remove(temporary_.c_str());
    temporary_.clear();
}

void AtomicOutputFile::Commit() {
    stream_->flush();
    int error = buffer_->FirstError();
    if (file_) {
        errno = 0;
        file_->close();
        if (error == 0 && !*file_) error = errno != 0 ? errno : EIO;
    }
    if (error != 0) RaiseWriteError(error);
    if (temporary_.empty()) return;  // standard output, or written in place
    if (std::rename(temporary_.c_str(), renameTo_.c_str()) != 0) RaiseWriteError(errno);
    temporary_.clear();
}

void AtomicOutputFile::RaiseWriteError(int error) {
    const std::string target = file_ ? "output file '" + name_ + "'" : "standard output";
    Discard();
    throw Exception("cannot write " + target + ": " + Reason(error));
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicOutputFile file(path);
    file.Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.Commit();
}

}  // namespace orvane
