// Runs a program with arguments, a working directory and a text on standard input, and
// collects what it writes.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace orvane::testing {

struct ProgramRun {
    int exitStatus = -1;    // -1 when it did not exit normally (a signal)
    bool timedOut = false;  // killed because it ran longer than its time limit
    std::string out;
    std::string err;
};

// `standardOutput` names a file to take standard output instead of the collected text. A program
// that has not ended after `timeLimit` (when it is not zero) is killed, so that a run that would
// hang fails its test instead.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingDirectory, const std::string& input = "",
                      const std::string& standardOutput = "",
                      std::chrono::seconds timeLimit = std::chrono::seconds::zero());

}  // namespace orvane::testing
