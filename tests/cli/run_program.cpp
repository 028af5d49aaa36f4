/*
 * Runs a program as a child process and hands back its exit status and what it wrote. RunProgram
 * and RunProgramWatched both make a temporary directory, let Spawn start the child with its
 * standard streams on files, reap the child, and only then read the files back. They differ in the
 * waiting: the first goes through WaitFor with an optional time limit, the second polls and calls
 * back between polls. The directory is a local of the calling function, so it is still there when
 * the streams are read.
 */
#include "run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/coefficient_fixture.h"

extern char** environ;

namespace orvane::test {

namespace {

// A file that cannot be opened gives an empty string, not an error: the iterators meet the end at
// once.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits for the program to end; past the time limit, kills it. Returns whether it was killed.
bool WaitFor(pid_t pid, int& status, std::chrono::seconds timeLimit) {
    // Zero means no limit, so a blocking wait will do.
    if (timeLimit == std::chrono::seconds::zero()) {
        if (waitpid(pid, &status, 0) != pid) throw std::runtime_error("cannot wait for a program");
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        // With WNOHANG the call returns 0 while the program still runs; only its id or a negative
        // result ends the polling.
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) return false;
        if (ended < 0) throw std::runtime_error("cannot wait for a program");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The program has not been reaped yet, so its id cannot have passed to another process. The
    // blocking wait after the kill collects it and fills `status`.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return true;
}

// This process's environment with `overrides` in place of the entries of the same name.
std::vector<std::string> ChildEnvironment(std::vector<std::string> overrides) {
    // Placed first so that an XDG_DATA_HOME given by the caller comes later in the loop below and
    // replaces this one.
    overrides.insert(overrides.begin(), "XDG_DATA_HOME=/nonexistent/orvane-test-data-home");
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
    for (const std::string& override : overrides) {
        // Whole names are compared: PATH=x replaces PATH=y but leaves PATHS=z. The last override
        // of a name wins.
        std::erase_if(entries, [&](const std::string& e) { return nameOf(e) == nameOf(override); });
        entries.push_back(override);
    }
    return entries;
}

// Starts the program with its standard streams on the files of `streams`; returns its id.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::filesystem::path& workingDirectory, const std::string& input,
            const std::string& out, const TemporaryDirectory& streams,
            const std::vector<std::string>& environment) {
    const std::string in = (streams / "in").string(), err = (streams / "err").string();
    // Must be written before the start, since the child opens it read-only. Empty input leaves an
    // empty file, so the child reads end of file at once.
    WriteBytes(in, std::vector<unsigned char>(input.begin(), input.end()));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child carries out the actions in the order they were added: the streams are opened
    // before the change of directory, so a relative `out` is resolved against this process's
    // directory.
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // `envp` points into these strings, so the list is complete before the pointers are taken and
    // lives until the child is started.
    std::vector<std::string> entries = ChildEnvironment(environment);
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn returns the error number itself. The actions are destroyed before it is looked
    // at, which frees them on both paths.
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + program);
    return pid;
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingDirectory, const std::string& input,
                      const std::string& standardOutput, std::chrono::seconds timeLimit,
                      const std::vector<std::string>& environment) {
    // Standard streams go through files: no pipe can fill up and block either side.
    TemporaryDirectory streams;
    const std::string out = standardOutput.empty() ? (streams / "out").string() : standardOutput;
    const pid_t pid = Spawn(program, arguments, workingDirectory, input, out, streams, environment);
    int status = 0;
    ProgramRun run;
    run.timedOut = WaitFor(pid, status, timeLimit);
    // A program ended by a signal, such as the kill in WaitFor, has no exit status and gives -1.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (standardOutput.empty()) run.out = ReadFile(out);
    run.err = ReadFile(streams / "err");
    return run;
}

ProgramRun RunProgramWatched(const std::string& program, const std::vector<std::string>& arguments,
                             const std::filesystem::path& workingDirectory,
                             const std::function<void(pid_t)>& watch) {
    TemporaryDirectory streams;
    const std::string out = (streams / "out").string();
    const pid_t pid = Spawn(program, arguments, workingDirectory, "", out, streams, {});
    int status = 0;
    for (;;) {
        // Called before the first check, so even a program that ends at once is watched at least
        // once.
        watch(pid);
        // A program that has ended stays a zombie until waited for: it is watched until then.
        siginfo_t info{};
        // WNOWAIT leaves the ended program to be collected by the waitpid below. While it still
        // runs, si_pid stays 0.
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
            throw std::runtime_error("cannot wait for a program");
        if (info.si_pid == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (waitpid(pid, &status, 0) != pid) throw std::runtime_error("cannot wait for a program");
    ProgramRun run;
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(streams / "err");
    return run;
}

}  // namespace orvane::test
