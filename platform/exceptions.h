// Error classes of the calculator. Every error that reaches the user is one of these: it carries
// the message text that the error box shows.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace orvane {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

// A text that does not convert to a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Base of the floating-point faults.
class EMathError : public Exception {
public:
    using Exception::Exception;
};

// A value too large for the format it is stored in.
class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

}  // namespace orvane
