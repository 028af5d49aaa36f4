#include "formats/gzip_input.h"

#include <cstring>
#include <string>

#include "platform/exceptions.h"
#include "platform/file_messages.h"
#include "platform/regular_file.h"

namespace orvane::formats {

namespace {

std::string OpeningFault(const RegularFileOpening& opening) {
    using Outcome = RegularFileOpening::Outcome;
    switch (opening.outcome) {
        case Outcome::kOpened:
            break;
        case Outcome::kCannotOpen:
        case Outcome::kDirectory:
            return std::strerror(opening.error);
        case Outcome::kNotRegular:
            return "not a regular file";
    }
    return {};
}

// "64 MiB", "3 KiB" or "100 bytes".
std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024, kMiB = kKiB * kKiB;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

GzipInputFile::GzipInputFile(const std::string& name, const std::string& kind, std::size_t maxBytes)
    : name_(name), kind_(kind), maxBytes_(maxBytes) {
    RegularFileOpening opening = OpenRegularFileForReading(name);
    const std::string fault = OpeningFault(opening);
    if (!fault.empty()) throw Exception(CannotOpenMessage(kind_, name_, fault));
    file_ = gzdopen(opening.file.Get(), "rb");
    if (file_ == nullptr) throw Exception(CannotOpenMessage(kind_, name_, "out of memory"));
    opening.file.Release();  // zlib closes it
}

GzipInputFile::~GzipInputFile() {
    if (file_ != nullptr) gzclose(file_);
}

GzipInputFile::Buffer::int_type GzipInputFile::Buffer::underflow() {
    const int count = gzread(owner_.file_, bytes_.data(), static_cast<unsigned>(bytes_.size()));
    if (count < 0) {
        int error = Z_OK;
        const char* message = gzerror(owner_.file_, &error);
        throw Exception(CannotReadMessage(owner_.kind_, owner_.name_,
                                          error == Z_ERRNO ? std::strerror(errno) : message));
    }
    if (count == 0) {
        // A compressed stream that stops before its end reads as a short file: say so.
        int error = Z_OK;
        const char* message = gzerror(owner_.file_, &error);
        if (error != Z_OK && error != Z_STREAM_END) {
            throw Exception(CannotReadMessage(owner_.kind_, owner_.name_, message));
        }
        return traits_type::eof();
    }
    owner_.bytesRead_ += static_cast<std::size_t>(count);
    if (owner_.bytesRead_ > owner_.maxBytes_) {
        throw Exception(CannotReadMessage(owner_.kind_, owner_.name_,
                                          "it holds more than " + SizeText(owner_.maxBytes_) +
                                              ", the most a " + owner_.kind_ + " may hold"));
    }
    setg(bytes_.data(), bytes_.data(), bytes_.data() + count);
    return traits_type::to_int_type(bytes_[0]);
}

}  // namespace orvane::formats
