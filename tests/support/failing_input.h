// An input stream that gives its first bytes and then fails as a disk can: the stream buffer
// raises std::ios_base::failure("read error") on the read that would go beyond them.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace orvane::test {

class FailingInput {
public:
    // How the stream buffer hands its bytes out.
    enum class Reads {
        kSmallPieces,  // a few bytes at a time, and nothing beyond what it holds
        // As a file's buffer does (libstdc++'s std::filebuf on a regular file or standard input):
        // it reports the bytes left in the file as available, and a request larger than its
        // buffer is read straight from the file; a read that fails there raises the error and
        // loses the bytes it had copied for that request.
        kLikeAFile,
    };

    // `bufferBytes`: the size of the file's buffer for kLikeAFile (0: 8191, libstdc++'s BUFSIZ
    // buffer less its spare byte), so that short inputs can cross it too.
    FailingInput(std::string text, std::size_t goodBytes, Reads reads = Reads::kSmallPieces,
                 std::size_t bufferBytes = 0);
    std::istream& Stream() { return stream_; }

private:
    class Buffer : public std::streambuf {
    public:
        Buffer(std::string text, std::size_t goodBytes, Reads reads, std::size_t bufferBytes);

    protected:
        int_type underflow() override;
        std::streamsize showmanyc() override;
        std::streamsize xsgetn(char* target, std::streamsize count) override;

    private:
        std::string text_;
        std::size_t good_;
        Reads reads_;
        std::size_t bufferBytes_;
        std::size_t given_ = 0;  // bytes taken from the text into the buffer or a request
    };

    Buffer buffer_;
    std::istream stream_;
};

}  // namespace orvane::test
