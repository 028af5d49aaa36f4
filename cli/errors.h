// How the command-line tool ends: one line on stderr and an exit status for every error.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "platform/exceptions.h"

namespace orvane::cli {

// Exit statuses of the tool.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // the calculation or some batch rows failed
inline constexpr int kExitUsage = 2;    // the command line itself is wrong

// A wrong command line: an option value that does not convert, an unknown frequency name...
class UsageError : public Exception {
public:
    using Exception::Exception;
};

// Ends a command with a status and a message that has already been worded for the user.
class CommandFailed : public Exception {
public:
    CommandFailed(std::string message, int exitStatus)
        : Exception(std::move(message)), exitStatus_(exitStatus) {}
    int ExitStatus() const noexcept { return exitStatus_; }

private:
    int exitStatus_;
};

// Writes "orvane: <message>" as one line on stderr (line breaks in the message become blanks)
// and returns the exit status that belongs to the error.
int ReportError(const std::exception& error);

}  // namespace orvane::cli
