// Runs a program with arguments, a working directory and a text on standard input, and
// collects what it writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvane::testing {

struct ProgramRun {
    int exitStatus = -1;  // -1 when it did not exit normally (a signal)
    std::string out;
    std::string err;
};

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingDirectory, const std::string& input = "");

}  // namespace orvane::testing
