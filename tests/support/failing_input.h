// An input stream that gives its first bytes and then fails as a disk can: the stream buffer
// raises std::ios_base::failure("read error") on the read that would go beyond them.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace orvane::testing {

class FailingInput {
public:
    FailingInput(std::string text, std::size_t goodBytes);
    std::istream& Stream() { return stream_; }

private:
    // Hands the text out a few bytes at a time, as a file's buffer does.
    class Buffer : public std::streambuf {
    public:
        Buffer(std::string text, std::size_t goodBytes);

    protected:
        int_type underflow() override;

    private:
        std::string text_;
        std::size_t good_;
        std::size_t given_ = 0;
    };

    Buffer buffer_;
    std::istream stream_;
};

}  // namespace orvane::testing
