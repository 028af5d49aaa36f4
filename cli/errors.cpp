#include "cli/errors.h"

#include <iostream>
#include <new>

namespace orvane::cli {

namespace {

int ExitStatusOf(const std::exception& error) {
    if (const auto* failed = dynamic_cast<const CommandFailed*>(&error))
        return failed->ExitStatus();
    if (dynamic_cast<const UsageError*>(&error) != nullptr) return kExitUsage;
    return kExitFailure;
}

std::string OneLine(std::string message) {
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    for (char& c : message) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return message;
}

}  // namespace

int ReportError(const std::exception& error) {
    std::cout.flush();
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        std::cerr << "orvane: out of memory\n";
    } else {
        std::cerr << "orvane: " << OneLine(error.what()) << '\n';
    }
    std::cerr.flush();
    return ExitStatusOf(error);
}

}  // namespace orvane::cli
