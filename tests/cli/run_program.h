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

// `standardOutput` names a file to take standard output instead of the collected text.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingDirectory, const std::string& input = "",
                      const std::string& standardOutput = "");

}  // namespace orvane::testing
