#include "formats/gzip_input.h"

#include <cstring>

#include "platform/exceptions.h"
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

}  // namespace

GzipInputFile::GzipInputFile(const std::string& name, const std::string& kind)
    : name_(name), kind_(kind) {
    RegularFileOpening opening = OpenRegularFileForReading(name);
    const std::string fault = OpeningFault(opening);
    if (!fault.empty()) throw Exception("Cannot open " + kind_ + " '" + name_ + "': " + fault);
    file_ = gzdopen(opening.file.Get(), "rb");
    if (file_ == nullptr)
        throw Exception("Cannot open " + kind_ + " '" + name_ + "': out of memory");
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
        throw Exception("Cannot read " + owner_.kind_ + " '" + owner_.name_ +
                        "': " + (error == Z_ERRNO ? std::strerror(errno) : message));
    }
    if (count == 0) {
        // A compressed stream that stops before its end reads as a short file: say so.
        int error = Z_OK;
        const char* message = gzerror(owner_.file_, &error);
        if (error != Z_OK && error != Z_STREAM_END) {
            throw Exception("Cannot read " + owner_.kind_ + " '" + owner_.name_ + "': " + message);
        }
        return traits_type::eof();
    }
    setg(bytes_.data(), bytes_.data(), bytes_.data() + count);
    return traits_type::to_int_type(bytes_[0]);
}

}  // namespace orvane::formats
