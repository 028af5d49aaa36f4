// The options of the thin shell for every command that computes slant TEC: --shell-height KM
// and --mapping slm|mslm.
#pragma once

#include <optional>
#include <string>

#include "cli/cli11_forward.h"
#include "model/line_of_sight.h"

namespace orvane::cli {

struct ShellOptionTexts {
    std::optional<std::string> shellHeight;
    std::optional<std::string> mapping;  // slm when not given
};

void AddShellOptions(CLI::App& command, ShellOptionTexts& texts);

// The mapping's default shell, at --shell-height when given (a number of km; UsageError
// otherwise).
ShellModel ReadShellOptions(const ShellOptionTexts& texts);

}  // namespace orvane::cli
