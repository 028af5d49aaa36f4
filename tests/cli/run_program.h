// Runs a program with arguments, a working directory and a text on standard input, and
// collects what it writes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace orvane::test {

struct ProgramRun {
    int exitStatus = -1;    // -1 when it did not exit normally (a signal)
    bool timedOut = false;  // killed because it ran longer than its time limit
    std::string out;
    std::string err;
};

// `standardOutput` names a file to take standard output instead of the collected text. A program
// that has not ended after `timeLimit` (when it is not zero) is killed, so that a run that would
// hang fails its test instead. The program gets this process's environment with the entries of
// `environment` ("NAME=value") in place of those of the same name; XDG_DATA_HOME names a folder
// that does not exist unless `environment` sets it, so that no user's F10.7 table is consulted.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingDirectory, const std::string& input = "",
                      const std::string& standardOutput = "",
                      std::chrono::seconds timeLimit = std::chrono::seconds::zero(),
                      const std::vector<std::string>& environment = {});

// RunProgram with no input and no time limit, calling `watch` with the program's process id
// about every millisecond from its start until it has ended.
ProgramRun RunProgramWatched(const std::string& program, const std::vector<std::string>& arguments,
                             const std::filesystem::path& workingDirectory,
                             const std::function<void(pid_t)>& watch);

}  // namespace orvane::test
