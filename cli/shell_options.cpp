#include "cli/shell_options.h"

#include <CLI/CLI.hpp>

#include "cli/errors.h"
#include "cli/number_options.h"

namespace orvane::cli {

void AddShellOptions(CLI::App& command, ShellOptionTexts& texts) {
    command
        .add_option("--shell-height", texts.shellHeight,
                    "height of the thin ionospheric shell in km (default 450 for slm, 506.7 for "
                    "mslm)")
        ->type_name("KM");
    command
        .add_option("--mapping", texts.mapping,
                    "mapping function: slm (default; single layer, M = 1/cos z') or mslm (modified "
                    "single layer, sin z' scaled by 0.9782 z, as for CODE's maps)")
        ->check(CLI::IsMember({"slm", "mslm"}))
        ->type_name("MAP");
}

ShellModel ReadShellOptions(const ShellOptionTexts& texts) {
    ShellModel shell =
        DefaultShell(texts.mapping.value_or("slm") == "mslm" ? MappingFunction::kModifiedSingleLayer
                                                             : MappingFunction::kSingleLayer);
    if (!texts.shellHeight) return shell;
    shell.shellHeightKm = FloatOption("--shell-height", *texts.shellHeight);
    if (!(shell.shellHeightKm > 0))
        throw UsageError("--shell-height: " + *texts.shellHeight + " km is not above the ground");
    return shell;
}

}  // namespace orvane::cli
