#include "cli/command_line.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/missing_values.h"

namespace orvane::cli {

void RegisterCommands(CLI::App& app) {
    AddPointCommand(app);
    AddBatchCommand(app);
    AddSlantCommand(app);
    AddMapCommand(app);
    AddIonexCommand(app);
    AddCurveCommand(app);
    AddF107Command(app);
    RefuseOptionNamesAsValues(app);
}

namespace {

constexpr const char* kDescription =
    "ORVANE 4: vertical Total Electron Content (TEC) of the ionosphere from an empirical model,\n"
    "and TEC along a receiver's line of sight on a thin shell.\n"
    "Numbers are written with \".\" as decimal separator.";

int ReportParseError(CLI::App& app, const CLI::ParseError& error) {
    // Help and version requests are not errors: CLI11 prints them on stdout.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);
    std::cerr << "orvane: " << error.what() << " (see --help)\n";
    return kExitUsage;
}

std::string MissingCommandMessage(CLI::App& app) {
    std::string names;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        names += names.empty() ? "" : ", ";
        names += command->get_name();
    }
    return "a command is needed: one of " + names + " (see --help)";
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv) {
    try {
        CLI::App app(kDescription, "orvane");
        RegisterCommands(app);
        app.require_subcommand(0, 1);  // one command a run: a second name is a mistake, not a chain
        const std::vector<std::string> arguments = SplitEmptyOptionValues(argc, argv);
        std::vector<const char*> pointers;
        for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
        try {
            app.parse(static_cast<int>(pointers.size()), pointers.data());
        } catch (const CLI::ParseError& error) {
            return ReportParseError(app, error);
        }
        if (app.get_subcommands().empty()) throw UsageError(MissingCommandMessage(app));
        return kExitSuccess;
    } catch (const std::exception& error) {
        return ReportError(error);
    } catch (...) {
        std::cerr << "orvane: unexpected error\n";
        return kExitFailure;
    }
}

}  // namespace orvane::cli
