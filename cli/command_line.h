// The `orvane` command line: the subcommands, their parsing and how errors end the program.
#pragma once

#include "cli/cli11_forward.h"

namespace orvane::cli {

// The application with every subcommand registered.
void RegisterCommands(CLI::App& app);

// Only the subcommand that the first argument names, when it names one, else every subcommand.
// Setting up the options of all commands takes as long as a whole `orvane point`; each command's
// options are checked against its own alone, so the one command parses as it would among all.
void RegisterCommandOf(CLI::App& app, int argc, const char* const* argv);

// Parses the arguments, runs the chosen subcommand and returns the exit status. Help goes to
// stdout with status 0; every error is one line on stderr with a non-zero status.
int RunCommandLine(int argc, const char* const* argv);

}  // namespace orvane::cli
