#include "support/failing_input.h"

#include <algorithm>
#include <cstring>
#include <ios>
#include <utility>

namespace orvane::test {

namespace {
constexpr std::size_t kSmallPieceBytes = 13;
constexpr std::size_t kFileBufferBytes = 8191;  // libstdc++'s BUFSIZ buffer, less its spare byte
}  // namespace

FailingInput::FailingInput(std::string text, std::size_t goodBytes, Reads reads,
                           std::size_t bufferBytes)
    : buffer_(std::move(text), goodBytes, reads, bufferBytes), stream_(&buffer_) {}

FailingInput::Buffer::Buffer(std::string text, std::size_t goodBytes, Reads reads,
                             std::size_t bufferBytes)
    : text_(std::move(text)),
      good_(std::min(goodBytes, text_.size())),
      reads_(reads),
      bufferBytes_(bufferBytes != 0 ? bufferBytes : kFileBufferBytes) {}

FailingInput::Buffer::int_type FailingInput::Buffer::underflow() {
    if (given_ >= good_) throw std::ios_base::failure("read error");
    const std::size_t piece = reads_ == Reads::kLikeAFile ? bufferBytes_ : kSmallPieceBytes;
    char* const begin = text_.data() + given_;
    const std::size_t count = std::min(piece, good_ - given_);
    given_ += count;
    setg(begin, begin, begin + count);
    return traits_type::to_int_type(*begin);
}

std::streamsize FailingInput::Buffer::showmanyc() {
    if (reads_ != Reads::kLikeAFile) return 0;
    return static_cast<std::streamsize>(text_.size() - given_);
}

std::streamsize FailingInput::Buffer::xsgetn(char* target, std::streamsize count) {
    if (reads_ != Reads::kLikeAFile) return std::streambuf::xsgetn(target, count);
    auto wanted = static_cast<std::size_t>(count);
    const std::size_t held = std::min(wanted, static_cast<std::size_t>(egptr() - gptr()));
    std::memcpy(target, gptr(), held);
    gbump(static_cast<int>(held));
    if (wanted - held <= kFileBufferBytes)
        return static_cast<std::streamsize>(held) +
               std::streambuf::xsgetn(target + held, count - held);
    // Straight from the file: a failure on the way loses this request's bytes.
    std::size_t copied = held;
    while (copied < wanted) {
        if (given_ >= good_) throw std::ios_base::failure("read error");
        const std::size_t piece = std::min({wanted - copied, good_ - given_, bufferBytes_});
        std::memcpy(target + copied, text_.data() + given_, piece);
        given_ += piece;
        copied += piece;
    }
    return static_cast<std::streamsize>(copied);
}

}  // namespace orvane::test
