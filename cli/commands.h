// The subcommands of the `orvane` tool. Each adds itself to the application with its options,
// help text and the callback that runs it; a new subcommand is one more such function, listed
// in RegisterCommands (command_line.cpp).
#pragma once

#include "cli/cli11_forward.h"

namespace orvane::cli {

void AddPointCommand(CLI::App& app);
void AddBatchCommand(CLI::App& app);
void AddMapCommand(CLI::App& app);
void AddIonexCommand(CLI::App& app);
void AddCurveCommand(CLI::App& app);
void AddSlantCommand(CLI::App& app);
void AddF107Command(CLI::App& app);
void AddCompareCommand(CLI::App& app);
void AddEffectiveF107Command(CLI::App& app);

}  // namespace orvane::cli
