#include "platform/atomic_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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

// Gives a new file the owner and group of the file it replaces, as writing that file in place
// would have kept them. False where the user may not give them away: the new file then belongs to
// the writer, as any new file does.
bool TakeOverOwner(int descriptor, const struct stat& replaced) {
    return fchown(descriptor, replaced.st_uid, replaced.st_gid) == 0;
}

// Links followed one after another before giving up, as the system does.
constexpr int kMaxLinkHops = 40;

// The file that a name leads to: a link, and a link to a link, is followed to its end, which need
// not exist yet (a dangling link is written through and so creates its target). Only the name
// itself is resolved; folders on the way are left to the system. A loop sets ELOOP.
std::filesystem::path FollowLinks(std::filesystem::path path, std::error_code& error) {
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error) return {};
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return {};
}

// The longest file name the folder takes.
std::size_t NameLimit(const std::filesystem::path& directory) {
    const long limit = pathconf(directory.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// The pattern of the temporary name, ".NAME.tmp-XXXXXX". Where that would be longer than the
// folder takes, NAME is cut short, at the start of a UTF-8 character.
std::string TemporaryName(std::string name, std::size_t nameLimit) {
    constexpr std::string_view kSuffix = ".tmp-XXXXXX";
    const std::size_t room = nameLimit > kSuffix.size() + 1 ? nameLimit - kSuffix.size() - 1 : 0;
    if (name.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return "." + name + std::string(kSuffix);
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
    if (name_.empty() || name_ == "-") return;
    std::error_code linkError;
    const std::filesystem::path target = FollowLinks(name_, linkError);
    if (linkError) RaiseOpenError(linkError.value());
    struct stat status {};
    const bool exists = stat(target.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) {
        throw Exception("cannot write output file '" + name_ + "': it is a directory");
    }
    if (exists && !S_ISREG(status.st_mode)) {
        OpenInPlace(target);
        return;
    }
    // The shell's `>` would open the file itself for writing: refuse what it would refuse (a
    // read-only file, unless the user may write anyway, as root may).
    if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) RaiseOpenError(errno);
    OpenTemporary(target, exists ? &status : nullptr);
}

void AtomicOutputFile::OpenInPlace(const std::filesystem::path& target) {
    errno = 0;
    file_ = std::make_unique<std::ofstream>(target, std::ios::binary);
    if (!file_->is_open()) RaiseOpenError(errno);
}

void AtomicOutputFile::OpenTemporary(const std::filesystem::path& target,
                                     const struct stat* replaced) {
    // Beside the target, so that the rename stays within one file system.
    const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
    const std::size_t nameLimit = NameLimit(directory);
    if (target.filename().string().size() > nameLimit) RaiseOpenError(ENAMETOOLONG);
    std::string pattern =
        (directory / TemporaryName(target.filename().string(), nameLimit)).string();
    const int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) RaiseOpenError(errno);
    if (replaced != nullptr) {
        TakeOverOwner(descriptor, *replaced);
        fchmod(descriptor, replaced->st_mode & 0777);  // set-user-ID and the like are not copied
    } else {
        fchmod(descriptor, NewFileMode());
    }
    close(descriptor);
    temporary_ = pattern;
    renameTo_ = target.string();
    errno = 0;
    file_ = std::make_unique<std::ofstream>(temporary_, std::ios::binary | std::ios::trunc);
    if (!file_->is_open()) {
        const int error = errno;
        Discard();
        RaiseOpenError(error);
    }
}

AtomicOutputFile::~AtomicOutputFile() {
    // What was written in place (standard output, a device) cannot be taken back: hand it on.
    if (!finished_ && temporary_.empty() && stream_) stream_->flush();
    Discard();
}

void AtomicOutputFile::Discard() noexcept {
    if (temporary_.empty()) return;
    // Closed, not destroyed: the buffer in front of the file still points to it.
    if (file_) file_->close();
    std::remove(temporary_.c_str());
    temporary_.clear();
}

void AtomicOutputFile::Commit() {
    finished_ = true;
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

void AtomicOutputFile::RaiseOpenError(int error) {
    throw Exception("cannot write output file '" + name_ + "': " + Reason(error));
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
