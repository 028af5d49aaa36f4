#include "support/failing_input.h"

#include <algorithm>
#include <ios>
#include <utility>

namespace orvane::testing {

namespace {
constexpr std::size_t kBytesPerRead = 13;
}

FailingInput::FailingInput(std::string text, std::size_t goodBytes)
    : buffer_(std::move(text), goodBytes), stream_(&buffer_) {}

FailingInput::Buffer::Buffer(std::string text, std::size_t goodBytes)
    : text_(std::move(text)), good_(std::min(goodBytes, text_.size())) {}

FailingInput::Buffer::int_type FailingInput::Buffer::underflow() {
    if (given_ >= good_) throw std::ios_base::failure("read error");
    char* const begin = text_.data() + given_;
    const std::size_t count = std::min(kBytesPerRead, good_ - given_);
    given_ += count;
    setg(begin, begin, begin + count);
    return traits_type::to_int_type(*begin);
}

}  // namespace orvane::testing
