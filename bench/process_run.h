// A program run to its end as a child process, for the benchmarks that time whole processes.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace orvane::bench {

// What the kernel accounted to a child that ran to a clean end.
struct ChildUsage {
    long peakKiB = -1;      // peak RSS; -1: the program could not be run or failed
    double cpuSeconds = 0;  // user and system time: its own work, without the waits for a
                            // core that a loaded machine adds to the wall time
};

// Runs the program to its end with its output sent to /dev/null.
inline ChildUsage RunToEndWithUsage(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {};
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return {};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return {usage.ru_maxrss, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// Runs the program to its end; returns its peak RSS in KiB, or -1 when it could not be run or
// failed.
inline long RunToEnd(const std::vector<std::string>& command) {
    return RunToEndWithUsage(command).peakKiB;
}

}  // namespace orvane::bench
